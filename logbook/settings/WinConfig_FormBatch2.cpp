// The settings window's later build steps (batch 2).
#include "logbook/settings/WinConfig_Frame.h"
#include "logbook/settings/WinConfig_FormRows.h"

std::span<const FormDesign> winConfigFormBatch2() {
    return {};
}
