// The channel screens' captcha row against a loopback pay service.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/RunLoop.h"
#include "platform/render/Picture.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "sdk/core/KVRPToolConstants.h"
#include "sdk/paycentre/CaptchaRow.h"
#include "tests/sdk/core/SdkTestSettings.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::ScriptedReply;

// Encodes a blank 70 by 30 picture as PNG and copies its bytes into a std::string, so the loopback
// server can serve a real image body for the captcha route.
std::string pngText() {
    const auto png = render::Picture::blank(70, 30)->pngBytes();
    return std::string(png.begin(), png.end());
}

class CaptchaRowTest : public ::testing::Test {
protected:
    // Points the SDK settings at the loopback server and fixes a 320 by 568 screen. The access id
    // 300 and type 9 set here come back in every captcha query as asid=300&asty=9. The label
    // tagged 999 is the grid that the row is placed under.
    void SetUp() override {
        sdktest::useSdkSettings(server.url(""));
        ui::Screen::mainScreen().setSize({320, 568});
        auto& state = KVRPToolConstants::getInstance();
        state.payGameId = "36";
        state.payAccessId = "300";
        state.payAccessType = "9";
        screen = std::make_shared<ui::View>(ui::Screen::mainScreen().bounds());
        // The height is 80.6, but the first test expects the row at y 230, which its own message
        // reads as 150 under a grid of 80 points.
        auto grid = std::make_shared<ui::Label>(ui::Rect{10, 60, 300, 80.6});
        grid->tag = 999;
        screen->addSubview(grid);
    }

    testsupport::LoopbackServer& server = testsupport::LoopbackServer::ofThisProgram();
    std::shared_ptr<ui::View> screen;
};

TEST_F(CaptchaRowTest, EachRenewalReplacesTheRowWithANewUUIDAndItsImage) {
    server.route("GET", "/topup/Captcha.jpg", ScriptedReply{}
                                                  .withBody(pngText())
                                                  .withContentType("image/png"));
    std::vector<std::shared_ptr<CaptchaRow>> rows;
    // The callback is a std::function that captures itself by reference and is handed to build as
    // the renew action. Each tap on a row's image button therefore calls back here and appends a
    // freshly built row. An auto lambda could not refer to itself this way.
    std::function<void()> renew = [&] { rows.push_back(CaptchaRow::build(screen, renew)); };
    renew();
    // Two taps on the newest row give three rows in all, and three captcha requests, one per
    // build.
    rows.back()->imageButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    rows.back()->imageButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);

    ASSERT_EQ(rows.size(), 3u);
    const auto sent = server.requestsFor("/topup/Captcha.jpg");
    ASSERT_EQ(sent.size(), 3u);
    std::set<std::string> uuids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        uuids.insert(rows[i]->uuid());
        // Requests are recorded in the order they arrive, so sent[i] is the fetch made by rows[i],
        // with that row's own uuid as accountid.
        EXPECT_EQ(sent[i].query, "accountid=" + rows[i]->uuid() + "&asid=300&asty=9");
        EXPECT_EQ(rows[i]->row()->frame(), (ui::Rect{0, 230, 320, 60})) << "150 under the grid's 80 points";
        EXPECT_TRUE(rows[i]->imageButton()->imageForState(ui::ControlStateNormal));
        // Only the last row is expected to stay attached to the screen; each renewal is expected
        // to detach the row before it.
        EXPECT_EQ(rows[i]->row()->superview() == screen, i + 1 == rows.size()) << "only the newest row stays";
    }
    EXPECT_EQ(uuids.size(), 3u);
    EXPECT_EQ(screen->subviews().back(), rows.back()->row());
    // viewWithTag finds the newest field because the older rows, with their fields, are no longer
    // in the screen's tree.
    EXPECT_EQ(screen->viewWithTag(CaptchaRow::kFieldTag), rows.back()->field());
    EXPECT_EQ(rows.back()->field()->frame(), (ui::Rect{20, 0, 200, 30}));
    EXPECT_EQ(rows.back()->field()->placeholder, "请输入验证码");
}

TEST_F(CaptchaRowTest, AnImageThatDoesNotLoadLeavesTheRowWithoutOne) {
    // The body is not an image, so the row is built but its button is left without a picture.
    server.route("GET", "/topup/Captcha.jpg", ScriptedReply{}.withBody("not a picture"));
    // An empty renew callback is enough here; no tap is made.
    const auto row = CaptchaRow::build(screen, {});
    EXPECT_FALSE(row->imageButton()->imageForState(ui::ControlStateNormal));
    EXPECT_EQ(row->field()->tag, CaptchaRow::kFieldTag);
    EXPECT_EQ(row->field()->returnKeyType, ui::ReturnKeyType::Done);
}

TEST_F(CaptchaRowTest, EditingTheFieldLiftsTheScreenAndReturnPutsItBack) {
    // Taking focus is expected to raise the screen by 130 points, and returning is expected to
    // drop focus and put it back at 0 while keeping the typed text.
    const auto row = CaptchaRow::build(screen, {});
    ASSERT_TRUE(row->field()->becomeFirstResponder());
    EXPECT_EQ(screen->frame().origin.y, -130);
    row->field()->insertText("ab12");
    EXPECT_TRUE(row->textFieldShouldReturn(*row->field()));
    EXPECT_FALSE(row->field()->isFirstResponder());
    EXPECT_EQ(screen->frame().origin.y, 0);
    EXPECT_EQ(row->field()->text(), "ab12");
}

}  // namespace
