// The settings file a test starts the program with or expects it to write, for the unit and the
// end-to-end tests alike: eight lines "key)value", CR LF each, every value the default unless the test
// names it:  SettingsValues{.restore = "3", .units = "1"}.Bytes()
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vemto_tests {

struct SettingsValues {
    std::string restore = "0";       // S11
    std::string fullLength = "0";    // S12
    std::string sliderBound = "0";   // S13
    std::string fastStep = "5";      // S14
    std::string units = "0";         // S21
    std::string calibration = "28";  // S22
    std::string zeroLine = "0";      // S31
    std::string sliderColor = "0";   // S32
    // The three-character keys written before ")"; the program reads values by line position only.
    std::array<std::string, 8> keys = {"S11", "S12", "S13", "S14", "S21", "S22", "S31", "S32"};

    std::string Bytes() const {
        const std::array<const std::string*, 8> values = {&restore, &fullLength,  &sliderBound, &fastStep,
                                                          &units,   &calibration, &zeroLine,    &sliderColor};
        std::string out;
        for (std::size_t i = 0; i < values.size(); ++i) out += keys[i] + ")" + *values[i] + "\r\n";
        return out;
    }
};

// Every value other than its default, so that a fill from the defaults shows; 57 bytes as a file (the
// calibration has two digits).
inline SettingsValues EveryValueChanged() {
    return {.restore = "2",
            .fullLength = "1",
            .sliderBound = "1",
            .fastStep = "7",
            .units = "1",
            .calibration = "35",
            .zeroLine = "1",
            .sliderColor = "1"};
}

}  // namespace vemto_tests
