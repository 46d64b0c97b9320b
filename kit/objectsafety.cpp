/*
 * Answers a control's object-safety questions from its SafetyVariant. governedBy maps the asked
 * interface to the flag that rules it, and the two public functions choose a result code from that
 * flag. answer then decides whether a failure is returned as the result or reported through the
 * owner's trap with S_OK returned.
 */
#include "kit/objectsafety.h"

#include "kit/trap.h"

namespace {

enum class Governed { None, Scripting, Initializing };

Governed governedBy(const QUuid& riid) {
    // QUuid writes lower-case hex, so the text is upper-cased to match the constants' form.
    const QString text = riid.toString(QUuid::WithBraces).toUpper();
    if (text == QLatin1String(IID_IDispatch))
        return Governed::Scripting;
    if (text == QLatin1String(IID_IPersistStorage) || text == QLatin1String(IID_IPersistStream) ||
        text == QLatin1String(IID_IPersistPropertyBag))
        return Governed::Initializing;
    return Governed::None;
}

// Only E_NOINTERFACE has its own text; E_FAIL gets "Unspecified error".
QString failureText(int32_t code) {
    return code == E_NOINTERFACE ? QStringLiteral("No such interface supported")
                                 : QStringLiteral("Unspecified error");
}

// A failure of the Reported variant goes through the owner's trap and the call succeeds.
int32_t answer(const SafetyVariant& variant, int32_t code, ErrorOwner* owner) {
    if (code == S_OK || variant.failures != SafetyFailures::Reported)
        return code;
    Q_ASSERT(owner);
    // Without an owner in a release build, the failure code is returned rather than dropped.
    if (!owner)
        return code;
    // raiseError throws inside trap, which catches and reports it, so the caller sees S_OK.
    owner->trap([&] { raiseError(code, failureText(code)); });
    return S_OK;
}

} // namespace

int32_t GetInterfaceSafetyOptions(const SafetyVariant& variant, const std::optional<QUuid>& riid,
                                  uint32_t& pdwSupportedOptions, uint32_t& pdwEnabledOptions,
                                  ErrorOwner* owner) {
    // NeverFail answers before riid is looked at, so even a null riid gets both words set to 0.
    if (variant.failures == SafetyFailures::NeverFail) {
        pdwSupportedOptions = 0;
        pdwEnabledOptions = 0;
        return S_OK;
    }
    // Written before the riid test, so a null or unknown riid still receives 3, while the enabled
    // word is left as it was.
    pdwSupportedOptions = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
    if (!riid)
        return S_OK;
    switch (governedBy(*riid)) {
    case Governed::Scripting:
        pdwEnabledOptions = variant.SafeForScripting ? INTERFACESAFE_FOR_UNTRUSTED_CALLER : 0;
        return S_OK;
    case Governed::Initializing:
        pdwEnabledOptions = variant.SafeForInitializing ? INTERFACESAFE_FOR_UNTRUSTED_DATA : 0;
        return S_OK;
    case Governed::None:
        break;
    }
    // For ViewerSafety, an unknown interface is reported and the call returns S_OK; for the
    // Returned variants it returns E_NOINTERFACE.
    return answer(variant, E_NOINTERFACE, owner);
}

int32_t SetInterfaceSafetyOptions(const SafetyVariant& variant, const std::optional<QUuid>& riid,
                                  uint32_t dwOptionSetMask, uint32_t dwEnabledOptions,
                                  ErrorOwner* owner) {
    if (variant.failures == SafetyFailures::NeverFail || !riid)
        return S_OK;
    // Example: mask 3 with enabled 1 asks for 1, which IDispatch accepts if SafeForScripting
    // holds; mask 3 with enabled 3 asks for 3, which gives E_FAIL even when both flags hold.
    const uint32_t asked = dwOptionSetMask & dwEnabledOptions;
    switch (governedBy(*riid)) {
    case Governed::Scripting:
        return answer(
            variant,
            asked == INTERFACESAFE_FOR_UNTRUSTED_CALLER && variant.SafeForScripting ? S_OK : E_FAIL,
            owner);
    case Governed::Initializing:
        return answer(variant,
                      asked == INTERFACESAFE_FOR_UNTRUSTED_DATA && variant.SafeForInitializing
                          ? S_OK
                          : E_FAIL,
                      owner);
    case Governed::None:
        break;
    }
    return answer(variant, E_NOINTERFACE, owner);
}
