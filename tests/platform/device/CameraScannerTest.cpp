/*
 * Exercises the camera scanner. A picture placed with showPicture or showPictureFile is decoded
 * for each running scanner, and the result reaches that scanner's delegate on a later turn of the
 * main run loop. openScanner opens a scanner, sets the shared Recorder as its delegate and limits
 * it to QR and EAN-13 codes. startRunning must still be called before anything is delivered.
 * Camera availability and the shown picture are set through static calls, and TearDown turns
 * availability back on so a test that switched it off cannot affect later tests.
 */
#include "platform/device/CameraScanner.h"

#include <gtest/gtest.h>

#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/device/QRCodeGenerator.h"

using device::CameraScanner;
using device::MetadataObject;
using device::MetadataObjectType;

namespace {

// Delegate that keeps every delivery in order, empty ones included, so tests can count scans and
// check each list.
struct Recorder : device::CameraScannerDelegate {
    std::vector<std::vector<MetadataObject>> deliveries;
    void captureOutput(CameraScanner&, const std::vector<MetadataObject>& objects) override {
        deliveries.push_back(objects);
    }
};

render::Picture qrPicture(const std::string& text) {
    const auto symbol = device::QRCodeGenerator::generate(text);
    // Each QR module becomes a 4 by 4 block of pixels; a symbol 21 modules wide gives an 84-pixel
    // side.
    const int pixels = 4, side = symbol->width * pixels;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Integer division maps a pixel to its module; pixel 7 falls in module 1.
            if (!symbol->isDark(x / pixels, y / pixels)) continue;
            auto* p = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            p[0] = p[1] = p[2] = 0;
        }
    }
    return *render::Picture::fromPixels(side, side, rgba);
}

// All-white 50 by 50 picture with no code, used to get an empty delivery.
render::Picture blankPicture() { return *render::Picture::fromPixels(50, 50, std::vector<std::uint8_t>(50 * 50 * 4, 255)); }

class CameraScannerTest : public ::testing::Test {
protected:
    void TearDown() override { CameraScanner::setCameraAvailable(true); }

    std::shared_ptr<CameraScanner> openScanner() {
        auto opened = CameraScanner::open();
        // open returns either a scanner or an error; if it returned an error, std::get below
        // throws bad_variant_access and the test fails.
        EXPECT_TRUE(std::holds_alternative<std::shared_ptr<CameraScanner>>(opened));
        auto scanner = std::get<std::shared_ptr<CameraScanner>>(opened);
        // One Recorder serves every scanner opened in a test, so deliveries from all of them land
        // in one list.
        scanner->setDelegate(recorder);
        scanner->setMetadataObjectTypes({MetadataObjectType::QRCode, MetadataObjectType::EAN13});
        return scanner;
    }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

}  // namespace

TEST_F(CameraScannerTest, ARunningScannerReportsWhatEachPictureShowsOnALaterTurn) {
    // The picture is shown before the scanner exists, so a scanner scans whatever is already shown
    // when it starts.
    CameraScanner::showPicture(qrPicture("first"));
    auto scanner = openScanner();
    scanner->startRunning();
    // The picture already in front of the camera is seen, but not during the call.
    EXPECT_TRUE(recorder->deliveries.empty());
    // Draining the run loop yields exactly one delivery: the start produced one scan, not a repeat
    // on each turn.
    core::RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder->deliveries.size(), 1u);
    EXPECT_EQ(recorder->deliveries[0], (std::vector<MetadataObject>{{MetadataObjectType::QRCode, "first"}}));

    // Each picture shown while the scanner runs gives its own delivery, in order: the blank
    // picture an empty list, then the second QR code.
    CameraScanner::showPicture(blankPicture());
    CameraScanner::showPicture(qrPicture("second"));
    core::RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder->deliveries.size(), 3u);
    EXPECT_TRUE(recorder->deliveries[1].empty());
    EXPECT_EQ(recorder->deliveries[2], (std::vector<MetadataObject>{{MetadataObjectType::QRCode, "second"}}));
}

TEST_F(CameraScannerTest, NothingArrivesWhenStoppedNotStartedOrGone) {
    auto idle = openScanner();
    auto stopped = openScanner();
    auto gone = openScanner();
    stopped->startRunning();
    gone->startRunning();
    // Shown while two scanners are running, so a delivery is queued for each before one stops and
    // the other is dropped.
    CameraScanner::showPicture(qrPicture("seen too late"));
    // Deliveries already posted are dropped too.
    stopped->stopRunning();
    // Drops the test's pointer while its delivery is still queued; the drained run loop must not
    // reach the delegate for it.
    gone.reset();
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(recorder->deliveries.empty());
    // After stopRunning, isRunning reports false, and a scanner that was never started is not
    // running either.
    EXPECT_FALSE(stopped->isRunning());
    EXPECT_FALSE(idle->isRunning());
}

TEST_F(CameraScannerTest, WithoutACameraOpeningIsAnError) {
    // With availability off, open gives an error in the scanner's domain with the
    // cameraUnavailable code instead of a scanner.
    CameraScanner::setCameraAvailable(false);
    auto opened = CameraScanner::open();
    ASSERT_TRUE(std::holds_alternative<core::Error>(opened));
    EXPECT_EQ(std::get<core::Error>(opened).domain, CameraScanner::kErrorDomain);
    EXPECT_EQ(std::get<core::Error>(opened).code, CameraScanner::cameraUnavailable);
}

TEST_F(CameraScannerTest, APictureFileIsShownOnlyWhenItIsAPicture) {
    const auto file = core::Sandbox::tmp() / "code.png";
    ASSERT_TRUE(qrPicture("from a file").writePNG(file));
    // The PNG is accepted and shown before any scanner opens, as in the first test.
    EXPECT_TRUE(CameraScanner::showPictureFile(file));
    const auto notPicture = core::Sandbox::tmp() / "note.txt";
    ASSERT_TRUE(core::Sandbox::writeAtomically(notPicture, core::bytesOf("text")));
    // The text file is refused with false and does not replace the picture already shown, because
    // the scanner started below still reads "from a file".
    EXPECT_FALSE(CameraScanner::showPictureFile(notPicture));

    auto scanner = openScanner();
    scanner->startRunning();
    core::RunLoop::main().runUntilIdle();
    ASSERT_EQ(recorder->deliveries.size(), 1u);
    EXPECT_EQ(recorder->deliveries[0], (std::vector<MetadataObject>{{MetadataObjectType::QRCode, "from a file"}}));
}
