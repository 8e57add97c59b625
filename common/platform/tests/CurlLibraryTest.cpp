#include "common/platform/CurlLibrary.h"

#include <gtest/gtest.h>

namespace {

// A library that is missing, or one that is there but is not libcurl, is told by name and leaves
// nothing half resolved.
TEST(CurlLibrary, AMissingLibraryOrFunctionIsTold) {
    const struct {
        const char* soname;
        const char* told;
    } cases[] = {{"libtalvor-no-such-curl.so.4", "libtalvor-no-such-curl.so.4"},
                 {"libz.so.1", "curl_global_init is missing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        CurlLibrary::Api api;
        QString error;
        EXPECT_FALSE(CurlLibrary::Load(c.soname, api, error));
        EXPECT_TRUE(error.startsWith("libcurl could not be loaded: ")) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.told))) << error.toStdString();
        EXPECT_EQ(api.easy_init, nullptr);
    }
}

// The system's library is found once and answers; every caller gets the same functions.
TEST(CurlLibrary, TheSystemsLibraryIsLoadedOnce) {
    QString error;
    const CurlLibrary::Api* api = CurlLibrary::Get(&error);
    ASSERT_NE(api, nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_STREQ(api->easy_strerror(CURLE_COULDNT_CONNECT), "Couldn't connect to server");
    CURL* curl = api->easy_init();
    ASSERT_NE(curl, nullptr);
    api->easy_cleanup(curl);
    EXPECT_EQ(CurlLibrary::Get(), api);
}

} // namespace
