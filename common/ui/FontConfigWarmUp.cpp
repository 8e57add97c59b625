#include "common/ui/FontConfigWarmUp.h"

#include <dlfcn.h>

FontConfigWarmUp::FontConfigWarmUp() {
    // The toolkit brings the font configuration library with it where it uses one; where it does
    // not, there is nothing to read ahead. The library's initialisation is safe against the
    // toolkit's own should that come first: one of the two readings is kept.
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) reader_ = std::thread(init);
}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (reader_.joinable()) reader_.join();
}
