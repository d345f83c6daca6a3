/*
 * Turns stored macOS key chords into passive X11 key grabs on the root window of the application's
 * own X connection, and runs each chord's action when its key is pressed anywhere on the desktop.
 * grab resolves the chord through the key table and the server's keyboard and modifier maps, then
 * grabs every matching keycode under four Caps Lock and Num Lock variants, so the chord fires
 * whatever lock state is on. Grabs live in m_grabs by token until release or destruction. The
 * native event filter matches presses against m_grabs and uses m_held and m_lastRelease to fire
 * once per physical press, swallowing auto-repeat.
 */
#include "X11GlobalShortcuts.h"

#include "PZLog.h"
#include "X11Session.h"
#include "platform/KeyCodeTable.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>

namespace platform::linuxbackend {

namespace {

// The eight key modifier bits of an event's state; pointer button bits are left out so a held
// mouse button cannot stop a chord from matching.
constexpr quint16 kModifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
                                  | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;
constexpr quint8 kBadAccess = 10;

// The usual places, for a server whose modifier map lacks the key.
quint16 fallbackMask(quint32 keysym)
{
    // Used only when the server's modifier map has none of the keysym's keycodes; other keysyms
    // give 0, which adds no modifier to a grab.
    switch (keysym) {
    case XK_Shift_L:
        return XCB_MOD_MASK_SHIFT;
    case XK_Control_L:
        return XCB_MOD_MASK_CONTROL;
    case XK_Alt_L:
        return XCB_MOD_MASK_1;
    case XK_Num_Lock:
        return XCB_MOD_MASK_2;
    default:
        return 0;
    }
}

// The chord as a Linux user writes it ("Alt+S", "Control+Shift+F1"); the stored macOS
// code where the table has no key for it.
QString describe(int macKeyCode, quint64 macFlags)
{
    QStringList parts;
    for (quint32 sym : keys::modifierKeysymsForFlags(macFlags)) {
        QString name = QString::fromLatin1(XKeysymToString(sym));
        // "Control_L" becomes "Control", so either side of a modifier reads the same in messages.
        if (name.endsWith(QLatin1String("_L")) || name.endsWith(QLatin1String("_R")))
            name.chop(2);
        parts << name;
    }
    const auto keysym = keys::keysymForMacKeyCode(macKeyCode);
    const char *name = keysym ? XKeysymToString(*keysym) : nullptr;
    QString key = name ? QString::fromLatin1(name) : QStringLiteral("macOS key %1").arg(macKeyCode);
    // A letter keysym is named in lower case ("s"), so it is shown as "S".
    if (key.size() == 1)
        key = key.toUpper();
    parts << key;
    return parts.join(QLatin1Char('+'));
}

} // namespace

// Without a reachable X11 connection m_connection stays null, and grab then only logs and returns
// kNoToken.
X11GlobalShortcuts::X11GlobalShortcuts()
{
    if (!x11Reachable("global shortcuts"))
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        qxLogOnce("x11:global shortcuts", "global shortcuts are not available: the application does not run on X11");
        return;
    }
    m_connection = x11->connection();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);
    // Caps Lock plus whichever modifier Num Lock sits on; these bits are ignored when matching and
    // grabbed in every combination.
    m_lockMask = lockVariantsMask();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalShortcuts::~X11GlobalShortcuts()
{
    if (!m_connection)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    // Each grab leaves the map before it is ungrabbed, so ungrab's shared check sees only the
    // grabs still left and the last owner of a chord frees it.
    while (!m_grabs.empty()) {
        const Grab g = std::move(m_grabs.begin()->second);
        m_grabs.erase(m_grabs.begin());
        ungrab(g);
    }
    xcb_flush(m_connection);
    xcb_key_symbols_free(m_symbols);
}

std::vector<quint8> X11GlobalShortcuts::keycodesFor(quint32 keysym) const
{
    std::vector<quint8> out;
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
    // The returned list ends with XCB_NO_SYMBOL; a null list means the keysym is on no key.
    for (xcb_keycode_t *c = codes; c && *c != XCB_NO_SYMBOL; ++c)
        out.push_back(*c);
    free(codes);
    return out;
}

quint16 X11GlobalShortcuts::modifierMaskFor(quint32 keysym) const
{
    const std::vector<quint8> codes = keycodesFor(keysym);
    xcb_get_modifier_mapping_reply_t *reply =
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    quint16 mask = 0;
    if (reply) {
        const xcb_keycode_t *map = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        // The first modifier row holding one of the keys wins. Rows run Shift, Lock, Control, Mod1
        // to Mod5, so Num_Lock found in row 4 gives 1 << 4, Mod2.
        for (int mod = 0; mod < 8 && !mask; ++mod)
            for (int i = 0; i < perModifier && !mask; ++i)
                for (quint8 c : codes)
                    if (c != 0 && map[mod * perModifier + i] == c)
                        mask = quint16(1u << mod);
        free(reply);
    }
    return mask ? mask : fallbackMask(keysym);
}

quint16 X11GlobalShortcuts::lockVariantsMask() const
{
    return XCB_MOD_MASK_LOCK | modifierMaskFor(XK_Num_Lock);
}

IGlobalShortcuts::Token X11GlobalShortcuts::grab(int macKeyCode, quint64 macFlags, Action action)
{
    if (!m_connection) {
        qxLogOnce("x11:global shortcuts", "global shortcuts are not available; nothing is grabbed");
        return kNoToken;
    }
    const auto keysym = keys::keysymForMacKeyCode(macKeyCode);
    if (!keysym) {
        qxWarning("shortcut") << "no key for" << describe(macKeyCode, macFlags) << "- the shortcut is not grabbed";
        return kNoToken;
    }
    Grab g;
    g.keycodes = keycodesFor(*keysym);
    if (g.keycodes.empty()) {
        qxWarning("shortcut") << "the keyboard map has no key for" << describe(macKeyCode, macFlags)
                              << "- the shortcut is not grabbed";
        return kNoToken;
    }
    for (quint32 sym : keys::modifierKeysymsForFlags(macFlags))
        g.modifiers |= modifierMaskFor(sym);
    g.action = std::move(action);

    // Recomputed on every grab so a keyboard map changed since startup gives the right Num Lock
    // bit.
    m_lockMask = lockVariantsMask();
    const quint16 locks = m_lockMask;
    // With Num Lock on Mod2 the variants are 0, Lock, Mod2 and Lock|Mod2.
    const quint16 variants[] = {0, XCB_MOD_MASK_LOCK, quint16(locks & ~XCB_MOD_MASK_LOCK), locks};
    bool taken = false;
    for (quint8 code : g.keycodes) {
        for (quint16 extra : variants) {
            const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 0, m_root, quint16(g.modifiers | extra),
                                                                  code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // Checked requests make each grab a round trip. BadAccess means another client holds
            // that combination; the grab is still kept, since the other variants and keycodes may
            // have succeeded.
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                if (error->error_code == kBadAccess)
                    taken = true;
                else
                    qxWarning("shortcut") << "grabbing" << describe(macKeyCode, macFlags) << "failed with X error"
                                          << int(error->error_code);
                free(error);
            }
        }
    }
    if (taken)
        qxWarning("shortcut") << describe(macKeyCode, macFlags)
                              << "is held by another application; the shortcut will not fire while it is";
    // Tokens only grow from m_next, so a released token is never handed out again.
    const Token token = m_next++;
    m_grabs.emplace(token, std::move(g));
    return token;
}

void X11GlobalShortcuts::ungrab(const Grab &g)
{
    const quint16 locks = m_lockMask;
    const quint16 variants[] = {0, XCB_MOD_MASK_LOCK, quint16(locks & ~XCB_MOD_MASK_LOCK), locks};
    for (quint8 code : g.keycodes) {
        // Called with g already out of the map: another grab of ours on the same chord keeps it.
        bool shared = false;
        for (const auto &[token, other] : m_grabs)
            if (other.modifiers == g.modifiers
                && std::find(other.keycodes.begin(), other.keycodes.end(), code) != other.keycodes.end())
                shared = true;
        if (shared)
            continue;
        // Requests are only queued here; release and the destructor flush them.
        for (quint16 extra : variants)
            xcb_ungrab_key(m_connection, code, m_root, quint16(g.modifiers | extra));
    }
}

void X11GlobalShortcuts::release(Token token)
{
    // An unknown or already released token does nothing.
    auto it = m_grabs.find(token);
    if (it == m_grabs.end())
        return;
    const Grab g = std::move(it->second);
    m_grabs.erase(it);
    ungrab(g);
    xcb_flush(m_connection);
}

bool X11GlobalShortcuts::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // With no grabs and no held keys nothing can be ours, so every event passes straight on.
    if (eventType != "xcb_generic_event_t" || !message || (m_grabs.empty() && m_held.empty()))
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks an event sent by another client.
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // Grabs were made on m_root, so grabbed keys arrive with the root as their event window;
    // anything else belongs to ordinary windows.
    if (key->root != m_root || key->event != m_root)
        return false;

    // The press made the server hold the keyboard for us until the key comes up, so its
    // release arrives here whatever became of the grab meanwhile: released by the
    // press's own action (Escape closing the popover that grabbed it), or the chord's
    // modifier let go first. Either way the key is no longer held; a mark left behind
    // would take its next press for a repeat and swallow it.
    if (type == XCB_KEY_RELEASE && m_held.erase(key->detail)) {
        m_lastRelease[key->detail] = key->time;
        return true;
    }

    // Example: Control+Shift with Num Lock on gives state Shift|Control|Mod2; dropping the lock
    // bits leaves Shift|Control, which equals the grab's modifiers.
    const quint16 modifiers = quint16(key->state & kModifierBits & ~m_lockMask);
    // Actions are copied out before any runs, because an action may call release and change
    // m_grabs while it is being walked.
    std::vector<Action> actions;
    for (const auto &[token, g] : m_grabs)
        if (g.modifiers == modifiers
            && std::find(g.keycodes.begin(), g.keycodes.end(), key->detail) != g.keycodes.end())
            actions.push_back(g.action);
    if (actions.empty())
        return false;

    // A release of a matching chord that was not held is still swallowed, and its time is kept to
    // spot a release and press pair from repeat.
    if (type == XCB_KEY_RELEASE) {
        m_lastRelease[key->detail] = key->time;
        return true;
    }
    // A held key repeats: either presses without releases in between (detectable
    // auto-repeat, which Qt turns on) or release/press pairs with the same time.
    const auto last = m_lastRelease.find(key->detail);
    const bool repeat = m_held.count(key->detail) || (last != m_lastRelease.end() && last->second == key->time);
    m_held.insert(key->detail);
    // A repeat is consumed without running the actions again; only the first press of a hold
    // fires.
    if (repeat)
        return true;
    // Every grab on the same chord runs, in token order.
    for (const Action &action : actions)
        if (action)
            action();
    return true;
}

} // namespace platform::linuxbackend
