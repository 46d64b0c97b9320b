/*
 * Reads and writes single REG_SZ values through registryStore(). The two HKEY_CURRENT_USER
 * wrappers add an optional critical message box on failure. The root-taking pair opens or creates
 * the key, runs one query or set, and closes it. QueryRegistryString turns the stored bytes into
 * text, and each bool result is a comparison with reg::ERROR_SUCCESS.
 */
#include "login/registryutils.h"

#include "platform/automation/vbconvert.h"
#include "platform/forms/msgbox.h"
#include "platform/registry/registrystore.h"

namespace RegistryUtils {

namespace {

void showFailure(const QString& heading, const QString& sKey, const QString& sValueName,
                 const QString& detail, const QString& sTitle) {
    // The parts are joined with vbLf: heading, root name, key, value name, and then the detail.
    const QString text =
        QStringList{heading, QStringLiteral("HKEY_CURRENT_USER"), sKey, sValueName, detail}.join(
            vbLf);
    MsgBox(text, MsgBoxStyle::vbCritical + MsgBoxStyle::vbOKOnly, sTitle);
}

} // namespace

bool GetRegistryString(const QString& sKey, const QString& sValueName, QString& sResult,
                       const QString& sTitle) {
    const bool ok = ReadRegistryValue(reg::HKEY_CURRENT_USER, sKey, sValueName, sResult);
    // An empty title keeps the failure silent; both calls in vnwebsitelogin.cpp pass an empty
    // title.
    if (!ok && !sTitle.isEmpty())
        showFailure(QStringLiteral("Error: Could not get from Registry: "), sKey, sValueName,
                    sResult, sTitle);
    return ok;
}

bool SaveRegistryString(const QString& sKey, const QString& sValueName, const QString& sValue,
                        const QString& sTitle) {
    const bool ok = WriteRegistryValue(reg::HKEY_CURRENT_USER, sKey, sValueName, sValue);
    if (!ok && !sTitle.isEmpty())
        showFailure(QStringLiteral("Error: Could not save to Registry: "), sKey, sValueName, sValue,
                    sTitle);
    return ok;
}

bool ReadRegistryValue(int32_t hRoot, const QString& sKey, const QString& sValueName,
                       QString& sResult) {
    RegistryStore& store = registryStore();
    int32_t hKey = 0;
    // The key is closed only when the open succeeded, and a failed open skips the query, so its
    // code becomes the result.
    int32_t code = store.openKey(hRoot, sKey, hKey);
    if (code == reg::ERROR_SUCCESS) {
        code = QueryRegistryString(hKey, sValueName, sResult);
        store.closeKey(hKey);
    }
    return code == reg::ERROR_SUCCESS;
}

bool WriteRegistryValue(int32_t hRoot, const QString& sKey, const QString& sValueName,
                        const QString& sValue) {
    RegistryStore& store = registryStore();
    int32_t hKey = 0;
    int32_t code = store.createKey(hRoot, sKey, hKey);
    if (code == reg::ERROR_SUCCESS) {
        // The appended NUL makes "Ann" four stored bytes; QueryRegistryString cuts at that NUL
        // when reading.
        code = store.setValue(hKey, sValueName, reg::REG_SZ, sValue.toUtf8() + '\0');
        store.closeKey(hKey);
    }
    return code == reg::ERROR_SUCCESS;
}

int32_t QueryRegistryString(int32_t hKey, const QString& sValueName, QString& sResult) {
    int32_t type = 0;
    QByteArray data;
    const int32_t code = registryStore().queryValue(hKey, sValueName, &type, &data);
    // A value of another type still returns the success code without touching sResult.
    if (code == reg::ERROR_SUCCESS && type == reg::REG_SZ) {
        const qsizetype nul = data.indexOf('\0');
        sResult = QString::fromUtf8(nul < 0 ? data : data.left(nul));
    }
    return code;
}

} // namespace RegistryUtils
