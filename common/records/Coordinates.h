#pragma once

// One point: latitude and longitude in degrees (north and east positive). When it comes from the
// world-map projection, `lat` holds the y pixel and `long_` the x pixel.
struct Coordinates {
    double lat = 0;
    double long_ = 0; // "long" is a C++ keyword
};
