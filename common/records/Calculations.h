#pragma once

#include "common/records/Coordinates.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// Geodesy: Maidenhead locators, great-circle distance, heading and midpoint, the world-map
// projection, grid-square outlines, and the sun (rising and setting times, elevation, subsolar
// point). Angles are degrees (east and north positive) except GetLong and GetLat, which give
// radians. Locators have six characters; lower case is accepted. Nothing here fails.
namespace Calculations {

// Map scale of the world-map picture, set by the map windows when they lay out their picture and
// read by the projection. They start at 0.
extern qint32 MapCenterFromLeft; // x pixel of longitude 0
extern qint32 MapCenterFromTop;  // y pixel of the equator
extern double PixelProGrad;      // pixels per degree of longitude
extern double RadiusInPx;        // the earth's radius in pixels: PixelProGrad * 180 / pi
// Sets all four for a picture scale divisor (1 = the full-size picture).
void SetMapScale(double divisor);
void ResetMapScale();

double GetLong(const QString& locator);      // centre of the sub-square, radians
double GetLat(const QString& locator);       // centre of the sub-square, radians
QString CalcLocator(double lon, double lat); // upper case; out-of-range values are clamped
bool CheckLocatorIsValid(const QString& text);
// Distance in the unit of RecordsSettings::DistancesIn (0 km, 1 statute miles, 2 nautical miles);
// 0 unless both locators have six characters.
qint32 CalcDist(const QString& from, const QString& to);
// Initial heading from -> to, whole degrees 0..359; 0 unless both have six characters.
qint32 CalcHeading(const QString& from, const QString& to);
qint32 CalcDistTwo(const Coordinates& a, const Coordinates& b); // kilometres
Coordinates CalcMidPoint(const Coordinates& a, const Coordinates& b);
Coordinates CoordToMercator(double lat, double lon); // lat = y pixel, long_ = x pixel
Coordinates MercatorToCoord(qint32 x, qint32 y);
// "lat,lon|lat,lon|..." around a four- or six-character square from its south-west corner
// clockwise and back; "" for anything else.
QString GetGridBorder(const QString& locator);

// Sun times at a locator on the date's day and hour (UTC), for the sun's centre at elevation h
// (-0.8333333333 sunrise and sunset, -6/-12/-18 twilight): "hhmmz", "----" (the sun stays below
// h all day) or "++++" (it stays above).
QString CalcSunRise(const QString& locator, const QDateTime& date, double h);
QString CalcSunSet(const QString& locator, const QDateTime& date, double h);
// The same as decimal UTC hours, not folded into the day; -9999 / 9999 for no such time.
double CalcSunRise2(const QString& locator, const QDateTime& date, double h);
double CalcSunSet2(const QString& locator, const QDateTime& date, double h);
QString SubTimes(const QString& t1, const QString& t2); // "h:mm" of t1 - t2, or "----"
QString SubTimes2(double a, double b);                  // "h:mm" of a - b, in hours
QString DezTime2String(double hours);                   // "hhmmz"
// The sun's elevation in degrees at the date's hour and minute (UTC). Called once per pixel of
// the world map, so it allocates nothing.
double CalcHoehe(const QDateTime& date, double lon, double lat);
Coordinates CalcSunZenit(const QDateTime& date); // subsolar point, degrees

} // namespace Calculations
