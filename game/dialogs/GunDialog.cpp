/*
 * Runs the gun dialog and the information box for one gun that opens with it. A panel tap frames
 * and pulses the panel and opens the box; Use then selects an owned gun or has the dialog ask
 * about unlocking it, and Yes charges the coins. The stored gun number holds the selection, while
 * frames and the map picture can preview another gun until OnDialogDissable puts both back.
 * Answers and closing slide first and finish in a delayed step, so answering_ and closing() turn
 * away further taps meanwhile.
 */
#include "game/dialogs/GunDialog.h"

#include "engine/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/MapScreenUI.h"
#include "game/hud/PlayerButtonController.h"

namespace {
const char* kNotEnough = "You don't have enough coins.\nPlease purchase coins first.";

engine::GameObject* firstChild(engine::GameObject* g) {
    return g && g->transform().childCount() > 0 ? &g->transform().child(0)->gameObject() : nullptr;
}
}  // namespace

GunDialog* openGunDialog() {
    auto* g = engine::world().find("GunDialog");
    return g ? g->getComponent<GunDialog>() : nullptr;
}

void showMapGunPicture(int gunNumber) {
    DialogManager* dm = DialogManager::_instance;
    engine::Transform* map = dm ? dm->mapScreen() : nullptr;
    GameController* gc = GameController::_instance;
    if (!map || !gc || gunNumber < 0 || gunNumber >= int(gc->gunInfo.size())) return;
    // The picture is the map screen's own field, whatever its object is called.
    if (auto* screen = map->gameObject().getComponent<MapScreenUI>())
        showSprite(screen->currentGunImage, gc->gunInfo[size_t(gunNumber)].gunImg);
}

bool GunDialog::owned(int gunNumber) {
    return prefs().getInt(gunLockedKey(gunNumber)) == 1;
}

// The panel starts at dialogPos1, stops 10 above its resting height after 0.2 seconds and settles
// in another 0.05. With the default positions y runs 900, 10, 0.
void GunDialog::onEnable() {
    if (transform().childCount() > 1) transform().child(1)->gameObject().setActive(false);
    if (auto* p = panel()) {
        p->transform().setLocalPosition(dialogPos1);
        engine::tween::moveLocalY(*p, dialogPos.y + 10.f, 0.2f)
            .then(engine::tween::moveLocalY(*p, dialogPos.y, 0.05f));
    }
    int selected = prefs().getInt(Keys::gunNumber);
    // Each pass hides only its own frame, so the frame of the selected gun survives the later
    // passes. A stored number beyond the panels leaves them all unframed.
    for (int n = 0; n < int(gunPanels.size()); ++n) {
        setShown(gunPanels[size_t(n)].selectedPanelFrame, false);
        setLockImage(n);
        if (n == selected) setAsCurrentSelectedGunFrame(n);
    }
}

void GunDialog::setLockImage(int n) {
    auto& p = gunPanels[size_t(n)];
    bool open = owned(n);
    setShown(firstChild(p.mainPanel), open);
    setShown(p.lockImage, !open);
    setText(p.txtPrice, std::to_string(p.price));
}

void GunDialog::showFrameOnly(int n) {
    for (int i = 0; i < int(gunPanels.size()); ++i) setShown(gunPanels[size_t(i)].selectedPanelFrame, i == n);
}

void GunDialog::setAsCurrentSelectedGunFrame(int n) {
    prefs().setInt(Keys::gunNumber, n);
    showFrameOnly(n);
    showMapGunPicture(prefs().getInt(Keys::gunNumber));
}

void GunDialog::OnGunPanelClick(int n) {
    if (closing() || n < 0 || n >= int(gunPanels.size())) return;
    tap();
    clickedPanelNumber = n;
    showFrameOnly(n);
    if (auto* dm = need<DialogManager>()) dm->dialog_GunInfo(n);
    // A pulse takes 0.4 seconds up and 0.4 down, which fills the 0.8 second period without
    // overlap. It repeats until cancelPanelAnimInvoke cancels it by this name.
    invokeRepeating(
        "panelAnim",
        [this, n] {
            if (auto* p = gunPanels[size_t(n)].mainPanel)
                engine::tween::scale(*p, engine::Vec3(1.1f), 0.4f)
                    .then(engine::tween::scale(*p, engine::Vec3(1.f), 0.4f));
        },
        0.f, 0.8f);
}

// Stopping the repeat alone would leave a running pulse, and killing that can leave the panel
// between scale 1 and 1.1, so the scale is reset as well. Before the first tap clickedPanelNumber
// is -1 and there is nothing to reset.
void GunDialog::cancelPanelAnimInvoke() {
    cancelInvoke("panelAnim");
    if (clickedPanelNumber >= 0 && clickedPanelNumber < int(gunPanels.size()))
        if (auto* p = gunPanels[size_t(clickedPanelNumber)].mainPanel) {
            engine::tween::killAll(*p);
            p->transform().setLocalScale(engine::Vec3(1));
        }
}

// With IsEnabled true the frame goes to n without storing it. With false n is ignored: the frame
// returns to the stored gun and the pulse stops.
void GunDialog::setFrameOnCurrentGunDialog(int n, bool IsEnabled) {
    if (IsEnabled) {
        showFrameOnly(n);
        return;
    }
    showFrameOnly(prefs().getInt(Keys::gunNumber));
    cancelPanelAnimInvoke();
}

void GunDialog::OnDialogDissable() {
    setFrameOnCurrentGunDialog(prefs().getInt(Keys::gunNumber), false);
    showMapGunPicture(prefs().getInt(Keys::gunNumber));
}

void GunDialog::showGunInFoPanel(int n) {
    if (closing() || n < 0 || n >= int(gunPanels.size())) return;
    gunNumberFromInfo = n;
    answering_ = false;
    // An earlier answer may still have its hide pending; left alone, it would switch off the
    // question shown here.
    cancelInvoke("hideConfirmation");
    setText(infoText, "it require " + std::to_string(gunPanels[size_t(n)].price) +
                          " coins.\nyou want to unlock this ? ");
    setShown(Gun_InfoPanel, true);
    if (auto* c = firstChild(Gun_InfoPanel)) {
        engine::tween::killAll(*c);
        engine::Vec3 p = c->transform().localPosition();
        c->transform().setLocalPosition({-600.f, p.y, p.z});
        engine::tween::moveLocalX(*c, 10.f, 0.4f).then(engine::tween::moveLocalX(*c, 0.f, 0.1f));
    }
}

// Only slides the content out, by way of a short step to the left if asked. The caller switches
// the panel off after 0.4 seconds, before the slide's full 0.5 or 0.6 seconds are over.
void GunDialog::hideConfirmation(bool leaveLeftFirst) {
    if (auto* c = firstChild(Gun_InfoPanel)) {
        engine::tween::killAll(*c);
        if (leaveLeftFirst)
            engine::tween::moveLocalX(*c, -10.f, 0.1f).then(engine::tween::moveLocalX(*c, 600.f, 0.5f));
        else
            engine::tween::moveLocalX(*c, 600.f, 0.5f);
    }
}

void GunDialog::Gun_InFoYes() {
    // One answer per question: a second Yes while the first is on its way is ignored.
    if (answering_ || closing() || !Gun_InfoPanel || !Gun_InfoPanel->activeSelf()) return;
    answering_ = true;
    tap();
    int n = gunNumberFromInfo;
    if (n < 0 || n >= int(gunPanels.size())) return;
    int price = gunPanels[size_t(n)].price;
    // Exactly the price is enough: at a price of 500, 500 coins go on to the purchase and 499 lead
    // to the message.
    if (!owned(n) && GameController::coins < price) {
        hideConfirmation(true);
        invoke(
            "hideConfirmation",
            [this] {
                setShown(Gun_InfoPanel, false);
                answering_ = false;
                if (auto* dm = need<DialogManager>()) {
                    dm->isInfoFromGunDialog = true;
                    dm->dialog_InfoAction(kNotEnough);
                }
                world().log().info("Coind Not Enough");
            },
            0.4f);
        return;
    }
    // An owned gun is only selected; it is never charged again. The coins and the
    // gun go to the store together: after a crash the player has both or neither.
    if (!owned(n)) {
        // UnLockCanon has to run before the commit, because it writes the owned mark and the
        // selected gun number that belong with the coins.
        engine::SettingsTransaction tx(prefs());
        GameController::subCoin(price);
        UnLockCanon(n, price);
        if (!tx.commit()) {
            // The store undid both writes: show what it holds, not what was tried.
            GameController::setCoins();
            setLockImage(n);
            showFrameOnly(prefs().getInt(Keys::gunNumber));
        }
    } else {
        setAsCurrentSelectedGunFrame(n);
    }
    cancelPanelAnimInvoke();
    // The number is read back instead of using n, so after a failed commit the buttons get the
    // previous gun. OnGunSelect counts from 1: panel 0 is passed as 1.
    if (auto* buttons = PlayerButtonController::cust_instance)
        buttons->OnGunSelect(prefs().getInt(Keys::gunNumber) + 1);
    hideConfirmation(false);
    invoke(
        "hideConfirmation",
        [this] {
            setShown(Gun_InfoPanel, false);
            answering_ = false;
        },
        0.4f);
}

// The owned mark is stored before setLockImage, which reads it back to choose what to show. The
// price is only reported here; the caller charges it.
void GunDialog::UnLockCanon(int n, int price) {
    prefs().setInt(gunLockedKey(n), 1);
    setAsCurrentSelectedGunFrame(n);
    setLockImage(n);
    GameController* gc = need<GameController>();
    if (auto* a = need<AnalyticsManager>(); a && gc && n >= 0 && n < int(gc->gunInfo.size()))
        a->AnalyticsUnlockGun(gc->gunInfo[size_t(n)].GunName, price);
}

void GunDialog::Gun_InFoNo() {
    if (answering_ || !Gun_InfoPanel || !Gun_InfoPanel->activeSelf()) return;
    answering_ = true;
    tap();
    setFrameOnCurrentGunDialog(prefs().getInt(Keys::gunNumber), false);
    hideConfirmation(true);
    invoke(
        "hideConfirmation",
        [this] {
            setShown(Gun_InfoPanel, false);
            answering_ = false;
        },
        0.4f);
}

void GunDialog::OnClose() {
    if (!beginClose()) return;
    tap();
    if (auto* info = world().find("GunInFoDialog"))
        if (auto* g = info->getComponent<GunInfoDialog>()) g->OnNotNowButtonClicked();
    cancelPanelAnimInvoke();
    if (auto* p = panel()) {
        engine::tween::killAll(*p);
        engine::tween::moveLocalY(*p, dialogPos.y + 10.f, 0.05f)
            .then(engine::tween::moveLocalY(*p, dialogPos1.y, 0.2f));
    }
    // The two moves take 0.25 seconds together, so the panel is away before the dialog is
    // destroyed.
    invoke(
        "close",
        [this] {
            restoreLastState();
            destroySelf();
        },
        0.5f);
}

void GunInfoDialog::start() {
    slideIn(-700.f, 20.f, 0.2f, 0.3f);
}

// The number is kept even if it lies outside gunInfo, but then the texts and pictures stay as they
// were. The map picture is only a preview of this gun, whether or not it is owned.
void GunInfoDialog::setGun(int number) {
    gunNumber = number;
    GameController* gc = need<GameController>();
    if (!gc || number < 0 || number >= int(gc->gunInfo.size())) return;
    const auto& g = gc->gunInfo[size_t(number)];
    setText(txtDamage, std::to_string(g.damage));
    setText(txtRange, std::to_string(g.physicsRange));
    setText(txtBullet, std::to_string(g.bullet));
    setText(txtBulletClip, std::to_string(g.bulletClip));
    setText(txtTitle, g.GunName);
    showSprite(gunImage, g.gunImg);
    showMapGunPicture(number);
}

void GunInfoDialog::slideAway(std::function<void()> then) {
    slideOut(700.f, std::move(then), -20.f, 0.2f, 0.3f);
}

// Ownership is decided when the slide has ended. An owned gun is selected without a question; a
// locked one goes to the gun dialog's confirmation. Without a gun dialog the box simply goes away.
void GunInfoDialog::OnUseButtonClicked() {
    if (!beginClose()) return;
    tap();
    int n = gunNumber;
    slideAway([this, n] {
        if (GunDialog* gun = openGunDialog()) {
            if (GunDialog::owned(n)) {
                gun->setAsCurrentSelectedGunFrame(n);
                if (auto* buttons = PlayerButtonController::cust_instance)
                    buttons->OnGunSelect(prefs().getInt(Keys::gunNumber) + 1);
            } else {
                gun->showGunInFoPanel(n);
            }
        }
        destroySelf();
    });
}

void GunInfoDialog::OnNotNowButtonClicked() {
    if (!beginClose()) return;
    tap();
    slideAway([this] {
        if (GunDialog* gun = openGunDialog()) gun->OnDialogDissable();
        destroySelf();
    });
}
