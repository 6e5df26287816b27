// The remote documents' rules on the null web with set answers: the update
// prompt across runs, the app list's filter, the our-apps dialog, the privacy
// dialog offline, the feedback mail and answers for destroyed owners.
#include <gtest/gtest.h>

#include "engine/render/Platform.h"
#include "game/core/Constants.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/remote/JSONFetcher.h"
#include "game/remote/OurApps.h"
#include "game/remote/PrivacyPolicyWebView.h"
#include "game/remote/RemoteAddresses.h"
#include "game/remote/UpdateAppScreen.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {
// Builds a canned reply for the null web; the status is 200 unless the caller gives another.
engine::WebResponse answer(const std::string& body, int status = 200) {
    engine::WebResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// One run of the game: the map, a reachable network and the version document given.
struct GameRun {
    // Each run owns a whole Scenario, so nothing survives from one run to the next except the keys
    // passed to the constructor.
    Scenario s;
    GameController* gc = nullptr;
    GameRun(const std::string& versionDoc, int64_t unixNow, const std::map<std::string, int>& keys = {}) {
        // The clock, the saved keys and the version answer are all in place before the map loads,
        // because loading sets off the update check that reads them. The three seconds after it
        // leave time for the answer and the prompt.
        s.clock().set(unixNow);
        for (auto& [k, v] : keys) s.settings().setInt(k, v);
        nullWeb(s).setReachable(true);
        nullWeb(s).setAnswer(remote::versionUrl(), answer(versionDoc));
        gc = loadMap(s);
        s.seconds(3.f);
    }
    int prompts() { return int(s.world().findObjectsOfType<UpdateAppScreen>(true).size()); }
    // Copies the saved prompt settings so that they can be handed to the next run. A key that was
    // never written is left out rather than stored as 0, so the next run also sees it as missing.
    std::map<std::string, int> updateKeys() {
        std::map<std::string, int> k;
        for (const char* key :
             {Keys::enableUpdateDialog, Keys::ServerDateTimeUpdateDialog, Keys::nextadsinUpdateDialog})
            if (s.settings().hasKey(key)) k[key] = s.settings().getInt(key);
        return k;
    }
};
// The first run's time in Unix seconds; the other runs are offsets from it. A day later is
// 1767312000, which still fits the int the settings store.
constexpr int64_t kStart = 1767225600;
}  // namespace

TEST(UpdatePrompt, OnceARunNoneTwoHoursLaterAgainAfterADay) {
    std::map<std::string, int> keys;
    {
        GameRun first(R"({"vCode":"5"})", kStart);
        EXPECT_EQ(first.prompts(), 1) << "a newer version on a fresh install prompts, once";
        EXPECT_GE(nullWeb(first.s).requested().size(), 2u);
        // These keys stand for the saved settings of one install; the three runs after this block
        // all start from them.
        keys = first.updateKeys();
        EXPECT_EQ(keys[Keys::enableUpdateDialog], 1);
        // The next prompt is due one day, 86400 seconds, after this run's clock.
        EXPECT_EQ(keys[Keys::nextadsinUpdateDialog], int(kStart + 86400));
        // Later closes the prompt after its slide.
        auto* prompt = first.s.get<UpdateAppScreen>();
        prompt->OnlaterbtnUpdateDialog();
        // The prompt is still there while it slides out, so it is counted only after that.
        first.s.seconds(0.5f);
        EXPECT_EQ(first.prompts(), 0);
    }
    {
        // 7200 seconds have passed out of 86400, so the stored time has not been reached and even
        // the newer version stays quiet.
        GameRun twoHours(R"({"vCode":"5"})", kStart + 2 * 3600, keys);
        EXPECT_EQ(twoHours.prompts(), 0);
        EXPECT_TRUE(twoHours.s.logged("NextTime : "));
    }
    {
        // 25 hours are 90000 seconds, just past the stored wait.
        GameRun nextDay(R"({"vCode":"5"})", kStart + 25 * 3600, keys);
        EXPECT_EQ(nextDay.prompts(), 1);
        // Update starts the same wait and opens the store page.
        nextDay.s.get<UpdateAppScreen>()->OnUpdatebtnUpdateDialog();
        // The tests run on the null platform, which records addresses instead of opening them; the
        // cast relies on that.
        auto* platform = static_cast<engine::NullPlatform*>(engine::platform(nextDay.s.world()));
        ASSERT_FALSE(platform->openedUrls().empty());
        EXPECT_EQ(platform->openedUrls().back(), std::string(Constants::url_ThisApp));
        EXPECT_EQ(nextDay.s.settings().getInt(Keys::nextadsinUpdateDialog), int(kStart + 25 * 3600 + 86400));
    }
    {
        // A clock set back a year waits one day, not a year and a day.
        GameRun back(R"({"vCode":"5"})", kStart - 365 * 86400, keys);
        EXPECT_EQ(back.prompts(), 0);
        // The stored time now lies 366 days ahead of the clock. It is replaced by this run's time
        // plus one day, which keeps the wait from lasting until the old date.
        EXPECT_EQ(back.s.settings().getInt(Keys::nextadsinUpdateDialog), int(kStart - 365 * 86400 + 86400));
    }
    {
        // No keys are passed, so no stored wait is involved: the equal version code alone keeps
        // the prompt away.
        GameRun same(R"({"vCode":"4"})", kStart);
        EXPECT_EQ(same.prompts(), 0) << "our own version code prompts nothing";
        EXPECT_TRUE(same.s.logged("Prefs Version : 4  From json version : 4"));
    }
}

TEST(RemoteDocuments, ReadersTakeOnlyWellTypedMembers) {
    // A root that is not an object, a cut-off text and an empty one all give no result, which
    // differs from the next case: a valid object with a badly typed member gives a result whose
    // field is empty.
    EXPECT_FALSE(JSONFetcher::readVersion("[1]"));
    EXPECT_FALSE(JSONFetcher::readVersion("{"));
    EXPECT_FALSE(JSONFetcher::readVersion(""));
    EXPECT_EQ(JSONFetcher::readVersion(R"({"vCode": 5})")->vCode, "") << "a number is not the decimal text";
    EXPECT_EQ(JSONFetcher::readVersion(R"({"vCode": "12"})")->vCode, "12");

    // Five entries go in. The bare 7 is dropped, while the one with a list for a title is kept
    // with an empty title, so four come out.
    auto list = JSONFetcher::readOurApps(R"({"responseCode":"1","arrlstOurApps":[
        {"title":"A","desc":"x<br/>y","img_url":"http://h/a.png","redirect_url":"https://s/d?id=com.other.a"},
        7, {"title":["not text"],"redirect_url":"https://s/d?id=com.other.b"},
        {"title":"Us","redirect_url":"https://s/d?id=com.valtrik.brimhollow"},
        {"title":"Us again","redirect_url":"https://s/d?id=com.valtrik.brimhollow&hl=en"}]})");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->hasResponseCode);
    ASSERT_EQ(list->arrlstOurApps.size(), 4u) << "a non-object entry is skipped";
    EXPECT_EQ(list->arrlstOurApps[1].title, "");
    auto apps = JSONFetcher::filterApps(list->arrlstOurApps);
    // Only the entry whose id is exactly our own is filtered out. With "&hl=en" behind it the id
    // no longer matches, so "Us again" stays: 4 - 1 = 3.
    ASSERT_EQ(apps.size(), 3u);
    // The line break tag is removed with nothing put in its place.
    EXPECT_EQ(apps[0].desc, "xy");
    EXPECT_EQ(apps[2].title, "Us again");

    // A missing response code does not make the document invalid; it is reported through its own
    // flag.
    auto noCode = JSONFetcher::readOurApps(R"({"arrlstOurApps":[]})");
    ASSERT_TRUE(noCode);
    EXPECT_FALSE(noCode->hasResponseCode);
    EXPECT_EQ(remote::applicationIdOf("https://x/details?id=com.a.b"), "com.a.b");
    EXPECT_EQ(remote::applicationIdOf("no equals"), "");
}

TEST(OurAppsDialog, NoticeBeforeTheListThenPanelsInTurn) {
    Scenario s;
    GameController* gc = loadMap(s);
    ASSERT_NE(gc, nullptr);
    auto* dm = DialogManager::_instance;
    // Offline the controller asks for nothing; the dialog's one request is the only one.
    size_t before = nullWeb(s).requested().size();
    ASSERT_NE(dm->dialog_OurApp(), nullptr);
    s.step();
    auto* apps = s.get<OurApps>();
    ASSERT_NE(apps, nullptr);
    EXPECT_EQ(getText(apps->message.get()), "Network Error\ncheck your internet connection");
    EXPECT_TRUE(apps->message->gameObject().activeSelf());
    s.step();
    EXPECT_EQ(nullWeb(s).requested().size(), before + 1) << "one more request for the list";
    apps->Close();
    s.seconds(0.5f);
    nullWeb(s).setReachable(true);
    dm->dialog_OurApp();
    s.step();
    // The network is reachable now but the list is still empty, which gives a different message
    // from being offline.
    EXPECT_EQ(getText(s.get<OurApps>()->message.get()), "App not available now.");
    s.get<OurApps>()->Close();
    s.seconds(0.5f);

    // The list arrives (titles with "_" included); reopening shows one panel per entry.
    for (int i = 0; i < 10; ++i)
        gc->ourAppFinalArray.push_back(
            {std::to_string(i) + "_game_" + std::to_string(i), "", "",
             "https://play.google.com/store/apps/details?id=com.other." + std::to_string(i)});
    // The sprites run parallel to the entries, one slot each; null means that no picture has
    // arrived.
    gc->ourAppSpriteArray.assign(10, nullptr);
    dm->dialog_OurApp();
    s.step();
    EXPECT_EQ(s.world().findObjectsOfType<OurAppPanel>().size(), 0u);
    s.seconds(0.4f);
    EXPECT_EQ(s.world().findObjectsOfType<OurAppPanel>().size(), 1u) << "the first panel at 0.4 s";
    // The nine panels after the first come 0.05 s apart: 9 x 0.05 = 0.45.
    s.seconds(0.45f);
    s.step();
    auto panels = s.world().findObjectsOfType<OurAppPanel>();
    ASSERT_EQ(panels.size(), 10u) << "the last 0.45 s later";
    for (auto* p : panels) {
        // The entry is found through the number in the panel's name, so the check doesn't depend
        // on the order of the search. Titles such as "3_game_3" hold digits and underscores of
        // their own, which must not upset that number.
        int i = OurAppPanel::indexOf(p->gameObject().name());
        ASSERT_GE(i, 0);
        EXPECT_EQ(p->appUrl, gc->ourAppFinalArray[size_t(i)].redirect_url);
    }
    // A tap opens the store link and leaves the dialog up; a link of another scheme is refused.
    panels[3]->openApp();
    auto* platform = static_cast<engine::NullPlatform*>(engine::platform(s.world()));
    ASSERT_FALSE(platform->openedUrls().empty());
    // Taken after a link that did open, so a refused one shows as an unchanged count.
    size_t opened = platform->openedUrls().size();
    panels[4]->appUrl = "file:///etc/passwd";
    panels[4]->openApp();
    EXPECT_EQ(platform->openedUrls().size(), opened);
    EXPECT_TRUE(s.logged("Our app link refused"));
    EXPECT_NE(s.get<OurApps>(), nullptr);
}

TEST(PrivacyDialog, OfflineShowsTheConnectionPanelAndBackRemovesAll) {
    Scenario s;
    loadMap(s);
    ASSERT_NE(DialogManager::_instance->dialog_PrivacyPolicy(), nullptr);
    s.step();
    auto* privacy = s.get<PrivacyPolicyWebView>();
    ASSERT_NE(privacy, nullptr);
    EXPECT_TRUE(privacy->connectionPanel->activeSelf());
    EXPECT_EQ(s.find(PrivacyPolicyWebView::kWebViewObjectName), nullptr)
        << "offline, the page is not asked for";
    privacy->back();
    // The dialog is looked for again only after a step, which lets the removal take effect.
    s.step();
    EXPECT_EQ(s.get<PrivacyPolicyWebView>(), nullptr);

    // Online the page is asked for with the header; back removes the view with the dialog.
    nullWeb(s).setReachable(true);
    DialogManager::_instance->dialog_PrivacyPolicy();
    s.step();
    ASSERT_NE(s.find(PrivacyPolicyWebView::kWebViewObjectName), nullptr);
    EXPECT_EQ(nullWeb(s).requests().back().headers.at("privacy"), "Custom Header");
    // The network counts as reachable, but no answer was set for this page, so the request still
    // ends in an error that the dialog logs.
    EXPECT_TRUE(s.logged("CallOnError[no network]"));
    s.get<PrivacyPolicyWebView>()->back();
    s.step(3);
    EXPECT_EQ(s.find(PrivacyPolicyWebView::kWebViewObjectName), nullptr);
    EXPECT_EQ(s.get<PrivacyPolicyWebView>(), nullptr);
}

TEST(WebAnswers, AnOwnerDestroyedBeforeItsAnswerHearsNothing) {
    Scenario s;
    auto& web = nullWeb(s);
    web.setReachable(true);
    web.setAnswer("http://127.0.0.1:1/doc", answer("{}"));
    auto& panel = s.world().createObject("Panel");
    auto& owner = panel.addComponent<engine::Component>();
    int heard = 0, heardFree = 0;
    // The two requests differ only in their owner. The first belongs to the component on the
    // panel; the second has none, so nothing can cancel it.
    web.request({"http://127.0.0.1:1/doc"}, &owner, [&](const engine::WebResponse&) { ++heard; });
    web.request({"http://127.0.0.1:1/doc"}, nullptr,
                [&](const engine::WebResponse& r) { heardFree += r.ok(); });
    // The owner goes before the first step, and answers are handed out while stepping, so the
    // first callback must be dropped while the second still runs.
    s.world().destroy(panel);
    s.step();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(heardFree, 1);
    // Addresses of other schemes are never requested and fail like any transport error.
    int failed = 0;
    web.request({"file:///etc/passwd"}, nullptr, [&](const engine::WebResponse& r) { failed += !r.ok(); });
    s.step();
    // The callback still runs, with a failed response, so a caller needs only one path for errors.
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(s.logged("Web: refused address"));
}

TEST(FeedbackMail, LinkIsEncodedAndUnsafeAddressesAreRefused) {
    Scenario s;
    EXPECT_EQ(Mail::mailtoLink("me@example.com", "Feedback For Brimhollow", " "),
              "mailto:me@example.com?subject=Feedback%20For%20Brimhollow&body=%20");
    // Characters that have a meaning in a link are encoded, or "a&b=c?" would be read as further
    // fields: & becomes %26, = %3D, ? %3F and the line break %0A.
    EXPECT_EQ(Mail::mailtoLink("me@example.com", "a&b=c?", "line\nnext"),
              "mailto:me@example.com?subject=a%26b%3Dc%3F&body=line%0Anext");
    // An address can't be encoded without changing where the mail goes, so one that holds ?, &, a
    // space or a line break, or is empty, gives no link at all.
    for (const char* bad : {"me@example.com?cc=x@y.z", "a&b@example.com", "", "me @example.com", "me@x\r\n"})
        EXPECT_EQ(Mail::mailtoLink(bad, "s", "b"), "") << bad;
    EXPECT_TRUE(Mail::SendMail(remote::feedbackAddress(), "Feedback For Brimhollow", " "));
    EXPECT_FALSE(Mail::SendMail("x@y.z?bcc=all@y.z", "s", "b"));
    auto* platform = static_cast<engine::NullPlatform*>(engine::platform(s.world()));
    // One address for two calls: the refused mail never reached the platform.
    ASSERT_EQ(platform->openedUrls().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(platform->openedUrls()[0].rfind("mailto:feedback@", 0), 0u);
}
