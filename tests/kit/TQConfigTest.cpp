/*
 * Checks that the configuration is read from whichever resource root is set, that its values have
 * the expected form, and that unusable values give way to a default. Each test points FileUtils at
 * a folder first and only then asks for TQConfig::shared(), since the result depends on the file
 * found there.
 */
#include "TQGameKit/services/TQConfig.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "../engine/FileTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/KitSingleInstances.h"

namespace {

// The tests expect different contents from the same shared() instance, so they rely on the base
// fixture to keep one test's configuration from reaching the next.
class TQConfigTest : public tlmtest::KitSingleInstancesTest {};

// The shipped configuration holds every value the services need, each of the shape its
// service expects.
TEST_F(TQConfigTest, ShippedFileHoldsEveryValueInItsShape) {
    engine::FileUtils::getInstance()->setResourceRoot(TLM_FIXTURES_DIR "/../../assets");
    engine::FileUtils::getInstance()->setSearchPaths({"res_common"});
    const TQConfig& config = TQConfig::shared();
    ASSERT_TRUE(config.isLoaded());
    struct Case {
        const char* key;
        const char* pattern;
    };
    const Case kCases[] = {
        {TQConfig::kStoreUrlKey, R"(https://\S+)"},
        {TQConfig::kAdvertisingAppIdKey, "[0-9a-f]{24}"},
        {TQConfig::kAdvertisingAppSignatureKey, "[0-9a-f]{40}"},
        {TQConfig::kAnalyticsKeyKey, "[0-9A-Z]{20}"},
        {TQConfig::kTrackingAdvertiserIdKey, "[0-9]{5}"},
        {TQConfig::kTrackingConversionKeyKey, "[0-9a-f]{32}"},
        {TQConfig::kBetaTestingTeamTokenKey,
         "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"},
        {TQConfig::kSocialNetworkAppIdKey, "[0-9]{15}"},
        {TQConfig::kTwitterLinkKey, R"(https://\S+)"},
        {TQConfig::kFacebookLinkKey, R"(https://\S+)"},
    };
    // regex_match has to match the whole value, so "[0-9]{5}" accepts 12345 but neither 123456 nor
    // a value with a trailing space.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(config.has(c.key));
        const std::string value = config.getString(c.key);
        EXPECT_TRUE(std::regex_match(value, std::regex(c.pattern))) << value;
    }
}

TEST_F(TQConfigTest, MissingFileOrKeyReadsAsTheDefault) {
    engine::test::TempDirectory empty;
    ASSERT_TRUE(empty.isValid());
    // The root is an existing but empty folder, so the load fails for want of the file, not of the
    // folder.
    engine::FileUtils::getInstance()->setResourceRoot(empty.getPath());
    const TQConfig& config = TQConfig::shared();
    EXPECT_FALSE(config.isLoaded());
    EXPECT_EQ(config.getString(TQConfig::kAnalyticsKeyKey), "");
    EXPECT_EQ(config.getString(TQConfig::kStoreUrlKey, "https://fallback"), "https://fallback");
}

TEST_F(TQConfigTest, NumbersReadAsTextAndContainersAsTheDefault) {
    engine::test::TempDirectory root;
    ASSERT_TRUE(root.isValid());
    // One entry of each kind: an integer, an array and a string.
    engine::test::writeText(root / "tlm_config.plist",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                            "<dict><key>trackingAdvertiserId</key><integer>12345</integer>"
                            "<key>analyticsKey</key><array><string>x</string></array>"
                            "<key>storeUrl</key><string>https://s</string></dict></plist>");
    engine::FileUtils::getInstance()->setResourceRoot(root.getPath());
    const TQConfig& config = TQConfig::shared();
    ASSERT_TRUE(config.isLoaded());
    EXPECT_EQ(config.getString(TQConfig::kTrackingAdvertiserIdKey), "12345");
    // The key exists here, but an array has no text form, so the caller's default comes back just
    // as for a missing key.
    EXPECT_EQ(config.getString(TQConfig::kAnalyticsKeyKey, "none"), "none");
    EXPECT_EQ(config.getString(TQConfig::kStoreUrlKey), "https://s");
    EXPECT_EQ(config.getString("noSuchKey"), "");
}

}  // namespace
