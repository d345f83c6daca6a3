/*
 * Shares one Escape shortcut among stacked owners. The first acquire binds the binder's key to
 * escape(), and each acquire returns the next token. release drops a token and unbinds once none
 * remain. escape() runs only the newest owner's action.
 */
#include "EscapeArbiter.h"

#include "platform/KeyCodeTable.h"
#include "platform/ShortcutBinder.h"

#include <algorithm>

EscapeArbiter::EscapeArbiter(platform::ShortcutBinder &binder) : m_binder(binder)
{
    // Only the default key is registered here; the shortcut is bound only while some token is
    // held.
    m_binder.registerDefaults(
        {{QString::fromLatin1(kEscShortcutKey), platform::Shortcut{platform::keys::kMacKeyEscape, 0}}});
}

EscapeArbiter::~EscapeArbiter()
{
    if (!m_owners.empty())
        m_binder.breakBindingWithDefaultsKey(QString::fromLatin1(kEscShortcutKey));
}

EscapeArbiter::Token EscapeArbiter::acquire(std::function<void()> action)
{
    if (m_owners.empty())
        m_binder.bindShortcutWithDefaultsKey(QString::fromLatin1(kEscShortcutKey), [this] { escape(); });
    m_owners.push_back({m_next, std::move(action)});
    return m_next++;
}

void EscapeArbiter::release(Token token)
{
    const auto it =
        std::find_if(m_owners.begin(), m_owners.end(), [token](const Owner &o) { return o.token == token; });
    // An unknown or already released token is ignored, so releasing twice changes nothing.
    if (it == m_owners.end())
        return;
    m_owners.erase(it);
    if (m_owners.empty())
        m_binder.breakBindingWithDefaultsKey(QString::fromLatin1(kEscShortcutKey));
}

bool EscapeArbiter::isHeld(Token token) const
{
    return std::any_of(m_owners.begin(), m_owners.end(), [token](const Owner &o) { return o.token == token; });
}

void EscapeArbiter::escape()
{
    if (m_owners.empty())
        return;
    // A copy: the action usually releases its own token.
    const std::function<void()> action = m_owners.back().action;
    if (action)
        action();
}
