#pragma once

#include "common/ui/FormDesign.h"

#include <array>
#include <span>

// The K3 panel's design: its controls in five build steps, in creation order.
namespace WinK3Form {
std::array<std::span<const FormDesign>, 5> Batches();
} // namespace WinK3Form
