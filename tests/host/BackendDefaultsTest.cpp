// What a backend reports of the input it does not offer: a machine without a
// keyboard. The stub backend keeps these defaults, and every new backend
// starts out as it.

#include "backend_interface/Input.h"
#include "backend_interface/Keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CNoInput final : public host::IInput {};

// DirectInput reads the keyboard into memory of its own and takes every byte
// that is not 0 for a key held down.
TEST(BackendDefaults, AMachineWithoutAKeyboardHoldsNoKeyDown)
{
    CNoInput input;
    std::vector<uint8_t> keys(host::kKeyCodeCount, 0xAB);
    input.ReadKeyboard(keys.data());
    EXPECT_EQ(keys, std::vector<uint8_t>(host::kKeyCodeCount, 0));
}

}  // namespace
