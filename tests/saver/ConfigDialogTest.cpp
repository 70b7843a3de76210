/*
 * Runs CConfigDialog through a ScriptedToolkit, whose scripts click, choose and scroll controls by
 * id and read their state, while a CRegistryStore inside a TempConfigHome receives what OK writes.
 * The SaverConfigDialog fixture loads dialog texts and shipped settings into one CSaverConfig and
 * copies its defaults into current. Every Run queues a script with AddScript before Show, so the
 * script acts on the dialog while it is open. The fixture's toolkit, web opener and store go to
 * each dialog it builds. Later tests check the painted pictures, the bitmap decoder's accepted and
 * refused inputs, and the conversion from dialog units to pixels.
 */
#include <gtest/gtest.h>

#include "SaverTestSupport.h"
#include "media/image/ImageDecoder.h"
#include "platform/dialogs/ScriptedDialog.h"
#include "saver/ConfigDialog.h"
#include "saver/RegistryStore.h"
#include "saver/SaverBitmap.h"

using namespace platform::dialogs;
using namespace config_ids;

namespace {

// Five modes, two of them 640 x 480 at different depths, so the list has to keep bit depth apart.
// Multisample slots 0, 1 and 3 are set. The opening test expects them as "None", "2 samples" and
// "4 samples", so slot 2, left unset, adds no entry.
DialogAdapter TestAdapter()
{
    DialogAdapter adapter;
    adapter.modes = {{640, 480, 16}, {640, 480, 32}, {800, 600, 16}, {800, 600, 32}, {1024, 768, 32}};
    adapter.multisample[0] = true;  // none
    adapter.multisample[1] = true;  // 2 samples
    adapter.multisample[3] = true;  // 4 samples
    return adapter;
}

class SaverConfigDialog : public testing::Test {
protected:
    // Texts and settings come from two separate texts. GammControl=120 and Width/Height 800 x 600
    // become the defaults that the tests below expect after Restore defaults.
    SaverConfigDialog()
    {
        config.ApplyTextFile(
            "[DIALOG]\nOptionsCaption=Scenic Options\nBits=bits\nAANone=None\nAASamples=samples\n"
            "Gamma=Brightness:\nAboutCaption=About\nAboutCredits=A%B\nAboutButton=Close\n"
            "ShowFPS=Show frame rate\n");
        config.ApplySettingsFile(
            "[settings]\nShowFPS=false\nExitOnMouseMove=true\nMusic=true\nSFX=true\n"
            "Width=800\nHeight=600\nUseDktpSet=false\nGammControl=120\n"
            "Reg_Path=Software\\Morvel\\Scenic\nmain_web_site_url=https://example.org/more\n");
        // The dialog edits config.current in place, as the checks after Run show. This copy makes
        // every test start from the shipped values.
        config.current = config.defaults;
    }

    // Each call builds a new dialog over the same config, store and toolkit, so edits from an
    // earlier call in one test carry into the next.
    int Run(ScriptedToolkit::Script script)
    {
        toolkit.AddScript(std::move(script));
        CConfigDialog dialog(config, adapter, {toolkit, web, store});
        return dialog.Show();
    }

    // Members are built in declaration order, so home exists before store is constructed and
    // outlives it.
    TempConfigHome home;
    CRegistryStore store;
    CSaverConfig config;
    DialogAdapter adapter = TestAdapter();
    ScriptedToolkit toolkit;
    RecordingWebOpener web;
};

// The store file is written before the dialog opens, and the script checks how each value shows.
// ShowFPS=2 shows as checked, while ShowTime=1 leaves the clock unchecked. FSAA=4 picks AA entry
// 2, "4 samples". 1024 x 768 picks mode entry 4 even though UseDesktopSettings=2 disables the
// list. GmCntrl=150 sets the bar and the label "Brightness: 150%".
TEST_F(SaverConfigDialog, OpensWithSettingsFromTheRegistryAndTexts)
{
    std::filesystem::create_directories(home.Path() + "/morvel-scenic");
    std::ofstream(home.StorePath()) << "[Software\\Morvel\\Scenic]\nShowFPS=2\nWidth=1024\nHeight=768\n"
                                       "UseDesktopSettings=2\nFSAA=4\nGmCntrl=150\nMusicVolume=35\nShowTime=1\n";
    Run([](ScriptedDialog& d) {
        EXPECT_EQ(d.Caption(), "Scenic Options");
        EXPECT_TRUE(d.Checked(kShowFps));
        EXPECT_EQ(d.Text(kShowFps), "Show frame rate");
        EXPECT_EQ(d.Text(kVisit), "text");
        // Desktop settings on: the list is disabled but still shows the stored mode.
        EXPECT_FALSE(d.Enabled(kModeList));
        ASSERT_EQ(d.ComboCount(kModeList), 5);
        EXPECT_EQ(d.ComboText(kModeList, 0), "640 x 480 16 bits");
        EXPECT_EQ(d.ComboText(kModeList, 4), "1024 x 768 32 bits");
        EXPECT_EQ(d.ComboSelection(kModeList), 4);
        ASSERT_EQ(d.ComboCount(kAaList), 3);
        EXPECT_EQ(d.ComboText(kAaList, 0), "None");
        EXPECT_EQ(d.ComboText(kAaList, 1), "2 samples");
        EXPECT_EQ(d.ComboText(kAaList, 2), "4 samples");
        EXPECT_EQ(d.ComboSelection(kAaList), 2);
        EXPECT_EQ(d.TrackPosition(kGamma), 150);
        EXPECT_EQ(d.TrackMinimum(kGamma), 10);
        EXPECT_EQ(d.TrackMaximum(kGamma), 200);
        EXPECT_EQ(d.TrackPageSize(kGamma), 1);
        EXPECT_EQ(d.Text(kGammaLabel), "Brightness: 150%");
        EXPECT_EQ(d.TrackPosition(kVolume), 35);
        EXPECT_EQ(d.TrackMinimum(kVolume), 1);
        EXPECT_EQ(d.TrackMaximum(kVolume), 100);
        EXPECT_EQ(d.TrackPageSize(kVolume), 10);
        // Clock off: both styles disabled, 12 h checked.
        EXPECT_FALSE(d.Checked(kShowTime));
        EXPECT_FALSE(d.Enabled(kStyle12h));
        EXPECT_FALSE(d.Enabled(kStyle24h));
        EXPECT_TRUE(d.Checked(kStyle12h));
        EXPECT_FALSE(d.Checked(kStyle24h));
        // The bottom row moves up and the dialog shrinks by 40 pixels.
        EXPECT_EQ(d.Control(kRestoreDefaults).x, 15);
        EXPECT_EQ(d.Control(kOk).x, 321);
        EXPECT_EQ(d.Control(kCancel).x, 417);
        EXPECT_EQ(d.Control(kCancel).y, 340);
        EXPECT_EQ(d.Control(kCancel).width, DialogUnitsToPixelsX(59));
        EXPECT_EQ(d.Height(), d.Form().height - 40);
    });
}

// Volume is moved with ThumbTrack and gamma with EndTrack, both codes that the trackbar test shows
// are read back. ExitOnMouseMove starts true, so one click stores false. The values are then
// reread through a new CSaverConfig and store, so they come from the stored file and not from
// memory. AA entry 2 comes back as multisampleType 4.
TEST_F(SaverConfigDialog, OkStoresTheEditedSettings)
{
    int result = Run([](ScriptedDialog& d) {
        EXPECT_TRUE(d.Click(kShowFps));
        EXPECT_TRUE(d.Click(kStyle24h));
        EXPECT_TRUE(d.Click(kExitMouseMove));
        EXPECT_TRUE(d.Choose(kModeList, 4));
        EXPECT_TRUE(d.Choose(kAaList, 2));
        EXPECT_TRUE(d.Scroll(kVolume, 40, Notify::TrackThumbTrack));
        EXPECT_TRUE(d.Scroll(kGamma, 180, Notify::TrackEndTrack));
        EXPECT_EQ(d.Text(kGammaLabel), "Brightness: 180%");
        EXPECT_TRUE(d.Click(kOk));
        EXPECT_TRUE(d.Ended());
    });
    EXPECT_EQ(result, kIdOk);
    CSaverConfig reread;
    CRegistryStore check;
    ASSERT_TRUE(reread.ReadRegistry(check));
    const SaverSettings& s = reread.current;
    EXPECT_TRUE(s.showFps);
    EXPECT_TRUE(s.clock24h);
    EXPECT_FALSE(s.exitOnMouseMove);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(s.bitCount, 32);
    EXPECT_EQ(s.multisampleType, 4);
    EXPECT_EQ(s.masterVolume, 40);
    EXPECT_EQ(s.gamma, 180);
}

// Covers both the Cancel button and closing the window. The script edits several controls,
// including Restore defaults, and the store's text must match its text from before the run byte
// for byte.
TEST_F(SaverConfigDialog, CancelAndCloseLeaveTheStoreUntouched)
{
    for (bool useClose : {false, true}) {
        CSaverConfig before;
        CRegistryStore open;
        ASSERT_TRUE(before.ReadRegistry(open));
        const std::string stored = home.ReadStore();
        int result = Run([useClose](ScriptedDialog& d) {
            d.Click(kShowFps);
            d.Click(kRestoreDefaults);
            d.Choose(kAaList, 1);
            if (useClose) {
                d.Close();
            } else {
                d.Click(kCancel);
            }
        });
        EXPECT_EQ(result, kIdCancel);
        EXPECT_EQ(home.ReadStore(), stored);
    }
}

// Volume and its label stay enabled while music or effects is on. Music off alone keeps them
// enabled; turning effects off as well disables them. The clock styles follow Show time and act as
// one radio pair. At the end effects are back on, music is off, the 12 h style is chosen and the
// clock is on.
TEST_F(SaverConfigDialog, ControlsEnableEachOther)
{
    Run([](ScriptedDialog& d) {
        EXPECT_TRUE(d.Enabled(kModeList));
        d.Click(kUseDesktop);
        EXPECT_FALSE(d.Enabled(kModeList));
        EXPECT_FALSE(d.Choose(kModeList, 0)) << "a disabled list takes no choice";
        d.Click(kUseDesktop);
        EXPECT_TRUE(d.Enabled(kModeList));

        d.Click(kEnableMusic);
        EXPECT_TRUE(d.Enabled(kVolume));
        EXPECT_TRUE(d.Enabled(kVolumeLabel));
        d.Click(kEnableSfx);
        EXPECT_FALSE(d.Enabled(kVolume));
        EXPECT_FALSE(d.Enabled(kVolumeLabel));
        d.Click(kEnableSfx);
        EXPECT_TRUE(d.Enabled(kVolume));

        EXPECT_TRUE(d.Enabled(kStyle24h));
        d.Click(kShowTime);
        EXPECT_FALSE(d.Enabled(kStyle24h));
        EXPECT_FALSE(d.Enabled(kStyle12h));
        d.Click(kShowTime);
        d.Click(kStyle24h);
        EXPECT_TRUE(d.Checked(kStyle24h));
        EXPECT_FALSE(d.Checked(kStyle12h));
        d.Click(kStyle12h);
        EXPECT_FALSE(d.Checked(kStyle24h));
        EXPECT_TRUE(d.Checked(kStyle12h));
    });
    EXPECT_TRUE(config.current.effectsEnabled);
    EXPECT_FALSE(config.current.musicEnabled);
    EXPECT_FALSE(config.current.clock24h);
    EXPECT_TRUE(config.current.showTime);
}

// The notification sent for the volume bar decides what is read back. Line codes read nothing.
// Page and ThumbTrack codes read both bars, while ThumbPosition and EndTrack read only gamma.
// Gamma is moved to 60 silently beforehand, so it changes only when read. Unread values stay at
// their defaults, volume 100 and gamma 120.
TEST_F(SaverConfigDialog, TrackbarNotificationsDecideWhatChanges)
{
    struct Case {
        Notify code;
        bool volumeFollows;
        bool gammaFollows;
    } cases[] = {
        {Notify::TrackLineUp, false, false},   {Notify::TrackLineDown, false, false},
        {Notify::TrackPageUp, true, true},     {Notify::TrackPageDown, true, true},
        {Notify::TrackThumbTrack, true, true}, {Notify::TrackThumbPosition, false, true},
        {Notify::TrackEndTrack, false, true},
    };
    for (const Case& c : cases) {
        // Run edits config.current, so each case starts again from the defaults.
        config.current = config.defaults;
        Run([&c](ScriptedDialog& d) {
            d.TrackSetPosition(kGamma, 60);
            d.Scroll(kVolume, 25, c.code);
        });
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(config.current.masterVolume, c.volumeFollows ? 25 : 100);
        EXPECT_EQ(config.current.gamma, c.gammaFollows ? 60 : 120);
    }
}

// EnableMusic=1 and EnableSFX=1 read as both off, so volume opens disabled. Restore defaults turns
// it back on, sets gamma to 120 and picks mode 3 (800 x 600, 32 bits). It keeps the bottom row at
// y = 340 and the height 40 pixels short.
TEST_F(SaverConfigDialog, RestoreDefaultsResetsControlsButKeepsTheLayout)
{
    std::filesystem::create_directories(home.Path() + "/morvel-scenic");
    std::ofstream(home.StorePath())
        << "[Software\\Morvel\\Scenic]\nShowFPS=2\nGmCntrl=30\nEnableMusic=1\nEnableSFX=1\n";
    Run([](ScriptedDialog& d) {
        EXPECT_FALSE(d.Enabled(kVolume));
        d.Click(kRestoreDefaults);
        EXPECT_FALSE(d.Checked(kShowFps));
        EXPECT_EQ(d.TrackPosition(kGamma), 120);
        EXPECT_EQ(d.Text(kGammaLabel), "Brightness: 120%");
        EXPECT_TRUE(d.Enabled(kVolume));
        EXPECT_EQ(d.ComboSelection(kModeList), 3);
        EXPECT_EQ(d.ComboCount(kAaList), 3);
        EXPECT_EQ(d.Control(kOk).y, 340);
        EXPECT_EQ(d.Height(), d.Form().height - 40);
    });
    EXPECT_EQ(config.current, config.defaults);
}

// Visit opens only the configured address. About shows a second dialog, owned by the first, in
// which the "%" of the credits text becomes a line break. Each address in the loop replaces the
// configured one and gets a fresh opener and toolkit: a leading dash, non-web schemes, a space or
// tab inside, and an empty host are all refused.
TEST_F(SaverConfigDialog, VisitOpensOnlyWebAddressesAndAboutIsOwned)
{
    Run([](ScriptedDialog& d) {
        d.Click(kVisit);
        d.Click(kAbout);
    });
    EXPECT_EQ(web.opened, std::vector<std::string>{"https://example.org/more"});
    ASSERT_EQ(toolkit.Shown().size(), 2u);
    EXPECT_TRUE(toolkit.Owned()[1]);
    const ScriptedDialog& about = *toolkit.Shown()[1];
    EXPECT_EQ(about.Caption(), "About");
    EXPECT_EQ(about.Text(kAboutText), "A\nB");
    EXPECT_EQ(about.Text(kAboutOk), "Close");

    for (const char* address : {"-e /bin/sh", "file:///etc/passwd", "javascript:alert(1)", "https://a b",
                                "https://x\t--help", "https://", "mailto:someone@example.org"}) {
        config.ApplySettingsFile(std::string("[settings]\nmain_web_site_url=") + address + "\n");
        RecordingWebOpener refusing;
        ScriptedToolkit local;
        local.AddScript([](ScriptedDialog& d) { d.Click(kVisit); });
        CConfigDialog dialog(config, adapter, {local, refusing, store});
        dialog.Show();
        EXPECT_TRUE(refusing.opened.empty()) << address;
    }
}

// In the Orin layout the gamma and AA controls are absent, and Control returns id 0 for them.
// Gamma keeps the 140 set in memory because no control writes it. Volume goes to this variant's
// own registry key.
TEST_F(SaverConfigDialog, OrinLayoutHasNoGraphicsGroupAndKeepsGamma)
{
    CSaverConfig orin(SaverVariant::Orin);
    orin.current.gamma = 140;
    toolkit.AddScript([](ScriptedDialog& d) {
        EXPECT_EQ(d.Form().width, DialogUnitsToPixelsX(384));
        EXPECT_EQ(d.Height(), DialogUnitsToPixelsY(201)) << "its buttons never move";
        EXPECT_EQ(d.Control(kGamma).id, 0);
        EXPECT_EQ(d.Control(kAaList).id, 0);
        d.Scroll(kVolume, 20, Notify::TrackThumbTrack);
        d.Click(kOk);
    });
    CConfigDialog dialog(orin, adapter, {toolkit, web, store});
    EXPECT_EQ(dialog.Show(), kIdOk);
    EXPECT_EQ(orin.current.masterVolume, 20);
    EXPECT_EQ(orin.current.gamma, 140);
    CRegistryStore check;
    ASSERT_TRUE(check.OpenKey("Software\\Quonda\\Test"));
    EXPECT_EQ(check.ReadDword("MusicVolume"), 20u);
}

// LoadPictures runs before Show and gets the same 2 x 2 bitmap for both names. Clicking About
// makes the second shown dialog, so Shown()[0] is the settings dialog with its picture at 310, 8,
// and Shown()[1] is the about box with the logo at 302, 31.
TEST_F(SaverConfigDialog, PicturesArePaintedWhenPresent)
{
    std::vector<uint8_t> bmp = MakeBmpFile(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    CConfigDialog dialog(config, adapter, {toolkit, web, store});
    dialog.LoadPictures([&bmp](const std::string& name) -> std::optional<std::string> {
        if (name == kSettingsPictureFile || name == kLogoFile) {
            return std::string(bmp.begin(), bmp.end());
        }
        return std::nullopt;
    });
    toolkit.AddScript([](ScriptedDialog& d) { d.Click(kAbout); });
    dialog.Show();
    ASSERT_EQ(toolkit.Shown()[0]->Pictures().size(), 1u);
    EXPECT_EQ(toolkit.Shown()[0]->Pictures()[0].x, 310);
    EXPECT_EQ(toolkit.Shown()[0]->Pictures()[0].y, 8);
    ASSERT_EQ(toolkit.Shown()[1]->Pictures().size(), 1u);
    EXPECT_EQ(toolkit.Shown()[1]->Pictures()[0].x, 302);
    EXPECT_EQ(toolkit.Shown()[1]->Pictures()[0].y, 31);
}

// The decoded RGB keeps the colours in the order given to MakeBmpFile. The changed offsets follow
// the standard BMP header. Byte 0 is the signature. 54 bytes is the 14-byte file header plus the
// 40-byte info header, with no pixels. Byte 28 is the bit count, so 8 bits asks for a palette the
// file lacks. Byte 30 is the compression.
TEST(SaverBitmap, DecodesAndRejects)
{
    std::vector<uint8_t> bmp = MakeBmpFile(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    Parsed<Picture> picture = DecodeBitmap(bmp);
    ASSERT_TRUE(picture) << picture.Reason();
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 2);
    EXPECT_EQ(picture->rgb, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));

    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = bmp;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {changed(0, 'X'), "not a bitmap"},
        {{}, "not a bitmap"},
        {std::vector<uint8_t>(bmp.begin(), bmp.begin() + 10), "bitmap header cut short"},
        {std::vector<uint8_t>(bmp.begin(), bmp.begin() + 54), "bitmap pixels cut short"},
        {std::vector<uint8_t>(bmp.begin(), bmp.end() - 1), "bitmap pixels cut short"},
        {changed(28, 16), "bitmap with 16 bits a pixel not supported"},
        {changed(30, 1), "bitmap size or compression not supported"},  // run-length
        {changed(28, 8), "bitmap palette cut short"},
    };
    for (const Case& c : cases) {
        Parsed<Picture> refused = DecodeBitmap(c.bytes);
        EXPECT_FALSE(refused) << c.reason;
        EXPECT_EQ(refused.Reason(), c.reason);
    }
}

// The expected values fit a factor of 3/2 across and 13/8 down, rounded to nearest. For example
// 265 × 1.5 = 397.5 becomes 398, and 121 × 1.625 = 196.6 becomes 197.
TEST(SaverDialogLayout, DialogUnitsBecomePixels)
{
    EXPECT_EQ(DialogUnitsToPixelsX(350), 525);
    EXPECT_EQ(DialogUnitsToPixelsY(255), 414);
    EXPECT_EQ(DialogUnitsToPixelsX(265), 398);
    EXPECT_EQ(DialogUnitsToPixelsY(121), 197);
    DialogForm about = AboutBoxLayout(SaverVariant::Orin);
    EXPECT_EQ(about.width, 354);
    EXPECT_EQ(about.height, 176);
}

}  // namespace
