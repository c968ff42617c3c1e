#pragma once
// The checks of a restored restart set that its checksums cannot make: that every count
// of VESKP.RES fits the arrays that VESKM.RES and VESKV.RES brought, and that the cell,
// point, element, group and slot numbers held in the tables lie within their ranges.
// A set that passes its checksums may still come from another program or a hand edit;
// it must not send the run outside its arrays or into an endless loop.
#include <string>

namespace kolv {

struct ResultsLevel;

struct RestoredProblem {
  int file = -1;     // 0 VESKP.RES, 1 VESKM.RES, 2 VESKV.RES; -1 none
  std::string what;  // the item and the value
};

RestoredProblem restored_state_problem(const ResultsLevel& s);

}  // namespace kolv
