#pragma once

#include <QUuid>
#include <cstdint>
#include <optional>

class ErrorOwner;

// The answers a control gives to the object-safety questions of its host ("may scripts call
// you", "may you be initialised from page data"). Nothing on Linux asks them; each control keeps
// them as the part of its interface they are, picking its variant below.

// Result codes, as signed 32-bit numbers.
constexpr int32_t S_OK = 0;
constexpr int32_t E_NOINTERFACE = int32_t(0x80004002); // -2147467262
constexpr int32_t E_FAIL = int32_t(0x80004005);        // -2147467259

// Option bits.
constexpr uint32_t INTERFACESAFE_FOR_UNTRUSTED_CALLER = 1;
constexpr uint32_t INTERFACESAFE_FOR_UNTRUSTED_DATA = 2;

// Interfaces asked about, in their registry text form. IDispatch is governed by
// SafeForScripting (option 1); the three persistence interfaces by SafeForInitializing (2).
inline constexpr char IID_IDispatch[] = "{00020400-0000-0000-C000-000000000046}";
inline constexpr char IID_IPersistStorage[] = "{0000010A-0000-0000-C000-000000000046}";
inline constexpr char IID_IPersistStream[] = "{00000109-0000-0000-C000-000000000046}";
inline constexpr char IID_IPersistPropertyBag[] = "{37D84F60-42CB-11CE-8135-00AA004BB851}";

enum class SafetyFailures {
    Returned,  // a failure is the call's result
    Reported,  // a failure is reported through the owner's trap (RaiseError with the code as
               // Number, bare description); the call returns S_OK, enabled left untouched
    NeverFail, // every call succeeds and changes nothing; the option words are written as 0
};

struct SafetyVariant {
    bool SafeForScripting;
    bool SafeForInitializing;
    SafetyFailures failures;
};

// The document-management control and the viewer set both flags when their library loads; the
// redline layer never does, so it calls nothing safe; the login control reports success to every
// question and writes 0 into both option words.
inline constexpr SafetyVariant DocumentControlSafety{true, true, SafetyFailures::Returned};
inline constexpr SafetyVariant ViewerSafety{true, true, SafetyFailures::Reported};
inline constexpr SafetyVariant LayerSafety{false, false, SafetyFailures::Returned};
inline constexpr SafetyVariant LoginSafety{false, false, SafetyFailures::NeverFail};

// Writes the supported options (3) and, for a known interface, the enabled ones; a null riid
// succeeds with enabled untouched; an unknown interface fails with E_NOINTERFACE. `owner` is the
// control whose trap reports failures of the Reported variant; the others ignore it.
int32_t GetInterfaceSafetyOptions(const SafetyVariant& variant, const std::optional<QUuid>& riid,
                                  uint32_t& pdwSupportedOptions, uint32_t& pdwEnabledOptions,
                                  ErrorOwner* owner = nullptr);

// Accepts only what the flags already allow and changes nothing: IDispatch when
// (mask AND enabled) is exactly 1 and SafeForScripting holds, a persistence interface when it is
// exactly 2 and SafeForInitializing holds; E_FAIL otherwise; E_NOINTERFACE for other interfaces;
// a null riid succeeds.
int32_t SetInterfaceSafetyOptions(const SafetyVariant& variant, const std::optional<QUuid>& riid,
                                  uint32_t dwOptionSetMask, uint32_t dwEnabledOptions,
                                  ErrorOwner* owner = nullptr);
