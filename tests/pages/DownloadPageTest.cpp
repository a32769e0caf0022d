#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "download/DownloadProgress.h"
#include "pages/DownloadPageDlm.h"
#include "pages/DownloadPageIsv.h"
#include "support/PageTest.h"
#include "ui/headless/Driver.h"

namespace {

// What the transfers post, in order: a percentage, or nothing for "size unknown".
struct Post {
    std::optional<unsigned> percent;
};
constexpr Post kUnknown{std::nullopt};

class DownloadPageTest : public testing_support::PageTest {
protected:
    void Deliver(IPage& page, const Post& post) {
        if (post.percent) {
            page.OnMessage(WM_DOWNLOAD_PROGRESS, *post.percent, 0);
        } else {
            page.OnMessage(WM_DOWNLOAD_SIZE_UNKNOWN, 0, 0);
        }
    }
};

TEST_F(DownloadPageTest, BothPageSetsShowTheProgressTexts) {
    LoadLanguageFile(105);
    const auto dlm = ShowPage<DownloadPageDlm>();
    EXPECT_EQ(dlm->GetPageName(), L"DownloadPageDLM");
    EXPECT_EQ(dlm->Template().id, 110);
    EXPECT_EQ(driver.Text(kDownloadTitleId), L"Downloading");
    EXPECT_EQ(dlm->Window()->GetProgress(kDownloadProgressId),
              (ui::ProgressState{0, 100, 0, false}));

    LoadLanguageFile(101);
    const auto isv = ShowPage<DownloadPageIsv>();
    EXPECT_EQ(isv->GetPageName(), L"DownloadPageISV");
    EXPECT_EQ(isv->Template().id, 106);
    EXPECT_EQ(isv->Window()->GetText(kDownloadTitleId), L"Installation Status");
}

// The bar follows the percentages; above 100 it can only say "busy", and the next sensible
// percentage brings it back.
TEST_F(DownloadPageTest, TheBarFollowsWhatTheTransfersPost) {
    const struct {
        const char* name;
        std::vector<Post> posts;
        ui::ProgressState after;
    } cases[] = {
        {"a percentage", {{40}}, {0, 100, 40, false}},
        {"every whole percentage as it is", {{29}}, {0, 100, 29, false}},
        {"complete", {{100}}, {0, 100, 100, false}},
        {"over 100 goes busy", {{40}, {120}}, {0, 100, 0, true}},
        {"and back", {{40}, {120}, {10}}, {0, 100, 10, false}},
        {"size unknown", {kUnknown}, {0, 100, 0, true}},
        {"size unknown, then a percentage", {kUnknown, {50}}, {0, 100, 50, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto page = ShowPage<DownloadPageDlm>();
        for (const Post& post : c.posts) Deliver(*page, post);
        EXPECT_EQ(page->Window()->GetProgress(kDownloadProgressId), c.after);
    }
}

}  // namespace
