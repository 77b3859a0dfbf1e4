// Wiring faults an installer commonly makes when mounting a meter, as the meter measures
// them. The simulated meter injects them so a master's wiring check can be seen at work.
#pragma once

#include <string>

namespace meter {

struct WiringFaults {
    int reversed_ct = 0;          // phase 1..3 whose current transformer is mounted backwards; 0 none
    int swapped[2] = {0, 0};      // two phases 1..3 whose current transformers sit on each other's
                                  // inputs (each current meets the other phase's voltage); 0 0 none
    int no_voltage = 0;           // phase 1..3 whose voltage lead is not connected; 0 none
    double current_imbalance = 0; // %: L1 draws this much more than the phases' mean, L2 and L3
                                  // half of it less (the largest deviation from the mean); 0 none
    double voltage_imbalance = 0; // %: the same for the phase voltages; 0 none

    bool any() const
    {
        return reversed_ct != 0 || swapped[0] != 0 || no_voltage != 0 || current_imbalance != 0 ||
               voltage_imbalance != 0;
    }
};

// Adds one fault written as the --wiring-fault option of zent4-meter takes it:
//   ct-reversed:P  swapped:P-Q  no-voltage:P  current-imbalance:PCT  voltage-imbalance:PCT
// P and Q are phases 1..3 (Q differs from P), PCT 1..100 for the current and 1..50 for the
// voltage. False with `error` set for anything else (the faults are left as they were).
bool add_wiring_fault(const std::string &text, WiringFaults &faults, std::string *error);

} // namespace meter
