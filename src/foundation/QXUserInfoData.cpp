/*
 * Builds the application-wide state. load fills Values from the key-value store, giving run-only
 * fields their starting values, and then the device state object is made on the same store. The
 * process-wide instance is reached through InstalledInstance, and the destructor uninstalls this
 * object. storeValue writes straight to the store, so code that uses it also sets the matching
 * field in Values itself.
 */
#include "QXUserInfoData.h"

#include "CaptureFolder.h"
#include "InstalledInstance.h"
#include "KeyValueStore.h"
#include "PZLog.h"
#include "QXUserInfoDataValues.h"

using namespace userinfo;

QXUserInfoData::QXUserInfoData(KeyValueStore &store, platform::ISecretStore *secrets)
    : m_store(store), m_secrets(secrets), v(std::make_unique<Values>())
{
    // load takes no lock: the constructor has not installed the object, so no other thread reaches
    // it through sharedInstance yet.
    load();
    m_mouseInfoItem = std::make_unique<QXMouseInfoItem>(store);
}

QXUserInfoData::~QXUserInfoData()
{
    InstalledInstance<QXUserInfoData>::uninstall(this);
}

QXUserInfoData &QXUserInfoData::sharedInstance()
{
    return InstalledInstance<QXUserInfoData>::get("QXUserInfoData");
}

QXUserInfoData *QXUserInfoData::setSharedInstance(QXUserInfoData *instance)
{
    return InstalledInstance<QXUserInfoData>::install(instance);
}

void QXUserInfoData::setRegisterHotKeyHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_registerHotKey = std::move(handler);
}

void QXUserInfoData::storeValue(const char *k, const QVariant &value)
{
    m_store.setValue(key(k), value);
}

void QXUserInfoData::load()
{
    const KeyValueStore &s = m_store;
    auto readBool = [&](const char *k, bool def) { return s.value(key(k), def).toBool(); };
    auto readInt = [&](const char *k, qint64 def) { return s.value(key(k), def).toLongLong(); };
    // nullopt tells a key never stored apart from one stored with any text, including empty.
    auto readText = [&](const char *k) -> std::optional<QString> {
        const QVariant value = s.value(key(k));
        if (!value.isValid())
            return std::nullopt;
        return textOrEmpty(value.toString());
    };

    v->appKey = readText(kAppKey);
    // Not read from the store: the function switch is on at every start.
    v->funcSwitch = true;
    v->bootUpSwitch = readBool(kBootUpSwitchKey, false);
    v->wordInputSwitch = readBool(kWordInputSwitchKey, false);
    v->screenshotsTranslateSwitch = readBool(kScreenshotsTranslateSwitchKey, true);
    v->punctuationSwitch = readBool(kPunctuationSwitchKey, false);
    // Compatible mode starts on at every launch; the stored choice only lasts the run.
    v->compatibleModeSwitch = true;
    v->rgbSwitch = readBool(kRgbSwitchKey, true);
    v->voiceWakeUpIndex = readInt(kVoiceWakeUpIndexKey, 0);

    // None stored: the default, not remembered, so a desktop that moves its Documents
    // folder moves the default with it.
    v->screenshotsPath = readText(kScreenshotsPathKey).value_or(QString());

    v->voiceBroadcastSwitch = readBool(kVoiceBroadcastSwitchKey, false);
    v->rememberPasswordSwitch = readBool(kRememberPasswordSwitchKey, false);
    v->account = readText(kAccountKey).value_or(QStringLiteral(""));
    loadPassword();
    // Only a key that was never stored falls back to the built-in id. A stored value, even an
    // empty one, is kept.
    v->xunFeiAppId = readText(kXunFeiAppIdKey).value_or(QString::fromLatin1(kBuiltInXunFeiAppId));
    v->xunFeiAppKey = readText(kXunFeiAppKeyKey).value_or(QString::fromLatin1(kBuiltInXunFeiAppKey));

    // Connection flags start false on every run; the device reports them again.
    v->bleConnect = false;
    v->mouseIsConnect = false;

    v->laserPenVoiceFunctionIndex = readInt(kLaserPenVoiceFunctionIndexKey, 0);
    // With nothing stored, the low-power threshold defaults to 10.
    v->lowPowerNum = readInt(kLowPowerNumKey, 10);
    v->chipFirmwareVersion = readText(kChipFirmwareVersionKey);
    v->chipId = readText(kChipIdKey);
    v->chipDeviceId = readText(kChipDeviceIdKey);
    v->chipAuthDataStr = readText(kChipAuthDataStrKey);
    v->chipToken = readText(kChipTokenKey);
    v->chipTokenExpireAt = readText(kChipTokenExpireAtKey);

    // Long-voice mode was switched on once for everybody; afterwards the user's choice holds.
    if (!m_store.contains(key(kLongVoiceMigrationKey))) {
        // First run with no marker: long-voice mode is switched on and both the switch and the
        // marker are written, so this happens only once. Later runs take the stored choice, or
        // switch it on again and write it when the choice is missing.
        v->longVoiceModeSwitch = true;
        storeValue(kLongVoiceModeSwitchKey, true);
        storeValue(kLongVoiceMigrationKey, true);
    } else if (m_store.contains(key(kLongVoiceModeSwitchKey))) {
        v->longVoiceModeSwitch = m_store.boolValue(key(kLongVoiceModeSwitchKey));
    } else {
        v->longVoiceModeSwitch = true;
        storeValue(kLongVoiceModeSwitchKey, true);
    }
}
