#include <future>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "session/Package.h"
#include "support/DevServerTest.h"
#include "support/PackageFixture.h"
#include "support/ScopedServices.h"
#include "ui/Image.h"

namespace {

using nlohmann::json;

// Offer images fetched from the reference service's content folder.
class PackageImageTest : public testing_support::DevServerTest {
protected:
    void SetUp() override {
        DevServerTest::SetUp();
        transfers_.emplace(ServerDownloadServices());
        settings_ = std::make_unique<testing_support::ScopedPackageSettings>();
        settings_->settings().contentBaseUrl = server().Url(L"/f/");
    }
    void TearDown() override {
        settings_.reset();
        transfers_.reset();
        DevServerTest::TearDown();
    }

    // An offer whose image is `name`, after its image download completed.
    std::shared_ptr<Package> Loaded(const std::string& name) {
        json offer = testing_support::OfferFixture("plain");
        offer["ps"]["i"] = name;
        auto package = testing_support::MakeOffer(offer);
        std::promise<void> done;
        package->DownloadImage(settings_->settings(), [&done] { done.set_value(); });
        EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
        return package;
    }

    std::optional<testing_support::ScopedServices> transfers_;
    std::unique_ptr<testing_support::ScopedPackageSettings> settings_;
};

// Only the bytes of a picture in a shown format become the offer's image; anything else
// leaves it without one, as a failed download does, and is fetched once.
TEST_F(PackageImageTest, OnlyPicturesBecomeTheImage) {
    const struct {
        const char* name;
        std::string body;
        bool image;
    } cases[] = {
        {"a GIF", "GIF89a\x01", true},
        {"a BMP", "BM", true},
        {"text", "hello\n", false},
        {"an HTML page", "<html><body>Moved</body></html>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().Reset();
        server().Script({{"/f/picture.png", {{{"status", 200}, {"body", c.body}}}}});
        const auto package = Loaded("picture.png");
        ASSERT_EQ(package->image != nullptr, c.image);
        if (c.image) {
            EXPECT_EQ(std::string(package->image->Bytes().begin(), package->image->Bytes().end()),
                      c.body);
        }
        EXPECT_EQ(server().Log().size(), 1u);
    }
}

TEST_F(PackageImageTest, MissingImageLeavesNoneAndStillCompletes) {
    EXPECT_EQ(Loaded("missing.png")->image, nullptr);
}

TEST_F(PackageImageTest, MainProductHasNoImageToFetch) {
    const auto main =
        Package::CreateMain(settings_->settings(), BuildApiRequestBase(), "p", "", "P", "");
    bool done = false;
    main->DownloadImage(settings_->settings(), [&done] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(server().Log().empty());
}

}  // namespace
