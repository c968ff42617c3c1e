// Every test process knows the program's dialogs, as the program does from its start.
#include <gtest/gtest.h>

#include "run/dialog_families.h"

namespace {

class DialogFamilies : public ::testing::Environment {
 public:
  void SetUp() override { kolv::register_dialog_families(); }
};

[[maybe_unused]] ::testing::Environment* const dialog_families =
    ::testing::AddGlobalTestEnvironment(new DialogFamilies);

}  // namespace
