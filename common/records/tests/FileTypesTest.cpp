#include "common/records/FileTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(FileTypes, Descriptors) {
    FileTypes::Initialize();
    EXPECT_EQ(FileTypes::padif.Extensions, QStringLiteral(".adf;.adif;.adi"));
    EXPECT_EQ(FileTypes::pPdf.MacType, QStringLiteral("PDF ")); // the blank belongs to the code
    EXPECT_EQ(FileTypes::pAny.MacCreator, QStringLiteral("????"));
    EXPECT_EQ(FileTypes::byName(QStringLiteral("image/gif")), &FileTypes::pImageGif);
    EXPECT_EQ(FileTypes::byName(QStringLiteral("text/plain")), nullptr);

    EXPECT_EQ(FileTypes::dialogFilter({QStringLiteral("adif")}), QStringLiteral("adif (*.adf *.adif *.adi)"));
    EXPECT_EQ(FileTypes::dialogFilter({QStringLiteral("LogFile")}), QStringLiteral("LogFile (*.rsd)"));
    for (const char* f : {"log.adf", "log.ADIF", "x.adi"})
        EXPECT_TRUE(FileTypes::accepts({QStringLiteral("adif")}, QLatin1String(f))) << f;
    for (const char* f : {"log.txt", "log.adif.bak", "adi"})
        EXPECT_FALSE(FileTypes::accepts({QStringLiteral("adif")}, QLatin1String(f))) << f;

    const QStringList media = FileTypes::mediaTypes();
    EXPECT_EQ(media.size(), 9);
    EXPECT_TRUE(FileTypes::accepts(media, QStringLiteral("card.JPG")));
    EXPECT_TRUE(FileTypes::accepts(media, QStringLiteral("card.jp2")));
    EXPECT_FALSE(FileTypes::accepts(media, QStringLiteral("song.m4a")));
    EXPECT_FALSE(FileTypes::accepts(media, QStringLiteral("old.pict")));
}

} // namespace
