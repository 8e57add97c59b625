// The settings window's later build steps (batch 3).
#include "logbook/settings/WinConfig_Frame.h"
#include "logbook/settings/WinConfig_FormRows.h"

std::span<const FormDesign> winConfigFormBatch3() {
    return {};
}
