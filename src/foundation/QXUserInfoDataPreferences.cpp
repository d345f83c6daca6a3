// QXUserInfoData: the preferences kept in the store (switches, indexes, texts, the voice
// chip's credentials).
#include "QXUserInfoDataValues.h"

#include "CaptureFolder.h"
#include "KeyValueStore.h"
#include "PZLog.h"

using namespace userinfo;

QString QXUserInfoData::appKey() const
{
    std::lock_guard lock(m_mutex);
    // A held key is returned as a detached copy. Once setAppKey has run, even with nullopt, the
    // held value is engaged (possibly ""), so the built-in keys below are no longer used.
    if (v->appKey)
        return qx::detachedCopy(*v->appKey);
    // With no held key, the built-in key is picked by the mouse item's source: 1 and 2 select
    // their own keys, and any other value falls back to the domestic key. m_mouseInfoItem is
    // dereferenced under the lock, so it must be set before this getter is first called.
    switch (m_mouseInfoItem->mouseSource()) {
    case 1:
        return QString::fromLatin1(kAppKeyInternational);
    case 2:
        return QString::fromLatin1(kAppKeyAsiaPacific);
    default:
        return QString::fromLatin1(kAppKeyDomestic);
    }
}

// Unlike the macro setters below, this one has no change test: every call writes the store, even
// when the key is the same.
void QXUserInfoData::setAppKey(const std::optional<QString> &appKey)
{
    std::lock_guard lock(m_mutex);
    // A nullopt or null text is held as "", so the getter returns "" from then on rather than a
    // built-in key.
    v->appKey = textOrEmpty(appKey);
    storeValue(kAppKey, *v->appKey);
}

// A persisted boolean or integer whose setter writes only on change.
#define QX_PERSISTED(Type, getter, setter, member, storeKey)                                                           \
    QX_USERINFO_GETTER(Type, getter, member)                                                                           \
    void QXUserInfoData::setter(Type value)                                                                            \
    {                                                                                                                  \
        std::lock_guard lock(m_mutex);                                                                                 \
        if (v->member == value)                                                                                        \
            return;                                                                                                    \
        v->member = value;                                                                                             \
        storeValue(storeKey, value);                                                                                   \
    }

// Each line expands to a locked getter (QX_USERINFO_GETTER) and a setter that skips both the held
// value and the store when the value is unchanged. Until a setter runs, the getters return the
// defaults in Values, for example lowPowerNum 10 or rgbSwitch true.
QX_PERSISTED(bool, bootUpSwitch, setBootUpSwitch, bootUpSwitch, kBootUpSwitchKey)
QX_PERSISTED(bool, wordInputSwitch, setWordInputSwitch, wordInputSwitch, kWordInputSwitchKey)
QX_PERSISTED(bool, screenshotsTranslateSwitch, setScreenshotsTranslateSwitch, screenshotsTranslateSwitch,
             kScreenshotsTranslateSwitchKey)
QX_PERSISTED(bool, punctuationSwitch, setPunctuationSwitch, punctuationSwitch, kPunctuationSwitchKey)
QX_PERSISTED(bool, compatibleModeSwitch, setCompatibleModeSwitch, compatibleModeSwitch, kCompatibleModeSwitchKey)
QX_PERSISTED(bool, longVoiceModeSwitch, setLongVoiceModeSwitch, longVoiceModeSwitch, kLongVoiceModeSwitchKey)
QX_PERSISTED(bool, rgbSwitch, setRgbSwitch, rgbSwitch, kRgbSwitchKey)
QX_PERSISTED(bool, voiceBroadcastSwitch, setVoiceBroadcastSwitch, voiceBroadcastSwitch, kVoiceBroadcastSwitchKey)
QX_PERSISTED(bool, rememberPasswordSwitch, setRememberPasswordSwitch, rememberPasswordSwitch,
             kRememberPasswordSwitchKey)
QX_PERSISTED(qint64, laserPenVoiceFunctionIndex, setLaserPenVoiceFunctionIndex, laserPenVoiceFunctionIndex,
             kLaserPenVoiceFunctionIndexKey)
QX_PERSISTED(qint64, lowPowerNum, setLowPowerNum, lowPowerNum, kLowPowerNumKey)
#undef QX_PERSISTED

qint64 QXUserInfoData::voiceWakeUpIndex() const
{
    // Read under the same lock that setVoiceWakeUpIndex takes, so a reader never sees a
    // half-finished update.
    std::lock_guard lock(m_mutex);
    return v->voiceWakeUpIndex;
}

void QXUserInfoData::setVoiceWakeUpIndex(qint64 index)
{
    // The hot-key callback is copied under the lock so that a concurrent replacement of
    // m_registerHotKey cannot change the callback while it is being called.
    std::function<void()> registerHotKey;
    {
        std::lock_guard lock(m_mutex);
        // An unchanged index neither writes the store nor registers the hot key again.
        if (v->voiceWakeUpIndex == index)
            return;
        v->voiceWakeUpIndex = index;
        storeValue(kVoiceWakeUpIndexKey, index);
        registerHotKey = m_registerHotKey;
    }
    // Outside the lock: the HID device reads this state while it registers.
    if (registerHotKey)
        registerHotKey();
}

QString QXUserInfoData::screenshotsPath() const
{
    // This const getter can create a folder on disk, and it does so while holding the lock.
    std::lock_guard lock(m_mutex);
    // Asked for by a capture about to go there: the folder is made only then, and
    // again should the user have removed it; the default is found afresh each time.
    return captureFolder(v->screenshotsPath, defaultCaptureFolder());
}

void QXUserInfoData::setScreenshotsPath(const std::optional<QString> &path)
{
    std::lock_guard lock(m_mutex);
    // No change test here. A nullopt path is held and stored as "", which the getter turns into
    // the default capture folder.
    v->screenshotsPath = textOrEmpty(path);
    storeValue(kScreenshotsPathKey, v->screenshotsPath);
}

QString QXUserInfoData::account() const
{
    std::lock_guard lock(m_mutex);
    return qx::detachedCopy(v->account);
}

void QXUserInfoData::setAccount(const std::optional<QString> &account)
{
    std::lock_guard lock(m_mutex);
    // The comparison is made after textOrEmpty, so nullopt and "" count as equal to a held "" and
    // nothing is written.
    const QString text = textOrEmpty(account);
    if (text == v->account)
        return;
    v->account = text;
    storeValue(kAccountKey, text);
}

QString QXUserInfoData::xunFeiAppId() const
{
    std::lock_guard lock(m_mutex);
    // An unset id returns a null QString, and one set to "" returns an empty one; only isNull()
    // tells the two apart.
    return qx::detachedCopy(v->xunFeiAppId.value_or(QString()));
}

void QXUserInfoData::setXunFeiAppId(const std::optional<QString> &appId)
{
    std::lock_guard lock(m_mutex);
    // Whole optionals are compared, so nullopt and an engaged "" differ and switching between them
    // writes the store.
    if (v->xunFeiAppId == appId)
        return;
    v->xunFeiAppId = appId;
    // A nullopt id is passed to the store as an invalid QVariant; an engaged one goes through
    // textOrEmpty, so a null text is stored as "".
    storeValue(kXunFeiAppIdKey, appId ? QVariant(textOrEmpty(appId)) : QVariant());
}

QString QXUserInfoData::xunFeiAppKey() const
{
    std::lock_guard lock(m_mutex);
    return qx::detachedCopy(v->xunFeiAppKey.value_or(QString()));
}

void QXUserInfoData::setXunFeiAppKey(const std::optional<QString> &appKey)
{
    std::lock_guard lock(m_mutex);
    if (v->xunFeiAppKey == appKey)
        return;
    v->xunFeiAppKey = appKey;
    storeValue(kXunFeiAppKeyKey, appKey ? QVariant(textOrEmpty(appKey)) : QVariant());
}

// A voice-chip text: written only when the new text is non-empty, with no change test.
#define QX_CHIP_TEXT(getter, setter, member, storeKey)                                                                 \
    QX_USERINFO_GETTER(std::optional<QString>, getter, member)                                                         \
    void QXUserInfoData::setter(const std::optional<QString> &value)                                                   \
    {                                                                                                                  \
        if (!value || value->isEmpty())                                                                                \
            return;                                                                                                    \
        std::lock_guard lock(m_mutex);                                                                                 \
        v->member = *value;                                                                                            \
        storeValue(storeKey, *value);                                                                                  \
    }

// These setters ignore nullopt and "", and they check this before taking the lock. As a result, a
// chip text that was stored once cannot be cleared through its setter; only the token's expiry has
// a reset below.
QX_CHIP_TEXT(IFlytekChip_FirmwareVersion, setIFlytekChip_FirmwareVersion, chipFirmwareVersion, kChipFirmwareVersionKey)
QX_CHIP_TEXT(IFlytekChip_ID, setIFlytekChip_ID, chipId, kChipIdKey)
QX_CHIP_TEXT(IFlytekChip_DeviceID, setIFlytekChip_DeviceID, chipDeviceId, kChipDeviceIdKey)
QX_CHIP_TEXT(IFlytekChip_AuthDataStr, setIFlytekChip_AuthDataStr, chipAuthDataStr, kChipAuthDataStrKey)
QX_CHIP_TEXT(IFlytekChip_token, setIFlytekChip_token, chipToken, kChipTokenKey)
QX_CHIP_TEXT(IFlytekChip_tokenExpireAt, setIFlytekChip_tokenExpireAt, chipTokenExpireAt, kChipTokenExpireAtKey)
#undef QX_CHIP_TEXT

void QXUserInfoData::resetIFlytekChip_tokenExpireAt()
{
    std::lock_guard lock(m_mutex);
    // The held value becomes an engaged "" rather than nullopt, so the getter then returns an
    // empty text instead of no value.
    v->chipTokenExpireAt = QString();
    storeValue(kChipTokenExpireAtKey, QString());
}
