#pragma once

// The type names a settings node keeps for its entries, as the file spells them, shared so every
// part of the node compares and stores the same texts.
#include <QString>

namespace plistTypeNames {

inline const QString kString = QStringLiteral("string");
inline const QString kInteger = QStringLiteral("integer");
inline const QString kReal = QStringLiteral("real");
inline const QString kBoolean = QStringLiteral("boolean");
inline const QString kDate = QStringLiteral("date");
inline const QString kData = QStringLiteral("data");
inline const QString kDict = QStringLiteral("dict");
inline const QString kArray = QStringLiteral("array");
// The two values of a boolean entry.
inline const QString kTrue = QStringLiteral("true");
inline const QString kFalse = QStringLiteral("false");

} // namespace plistTypeNames
