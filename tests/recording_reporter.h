#pragma once
// A reporter that keeps what the set-up reports: the message boxes and the case
// decisions.
#include <string>
#include <vector>

#include "core/reporter.h"

namespace kolv::test {

class RecordingReporter : public Reporter {
 public:
  struct Box {
    std::string text, title;
    Icon icon;
  };
  void message_box(const std::string& text, const std::string& title, Icon icon) override {
    boxes.push_back({text, title, icon});
  }
  void molecule_allowance(const CaseReport& r) override { allowance.push_back(r); }
  void case_decisions(const CaseReport& r) override { decisions.push_back(r); }

  std::vector<Box> boxes;
  std::vector<CaseReport> allowance, decisions;
};

}  // namespace kolv::test
