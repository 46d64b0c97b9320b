#pragma once

#include <QString>
#include <cstdint>

// Transport failure numbers, as the old internet API numbered them. They cannot collide with
// HTTP statuses (100-599) or run-time error numbers, and callers report them unchanged.
namespace InternetError {
constexpr uint32_t Timeout = 12002;
constexpr uint32_t InternalError = 12004;
constexpr uint32_t InvalidUrl = 12005;
constexpr uint32_t NameNotResolved = 12007;
constexpr uint32_t OperationCancelled = 12017;
constexpr uint32_t CannotConnect = 12029;
constexpr uint32_t ConnectionAborted = 12030;
constexpr uint32_t ConnectionReset = 12031;
constexpr uint32_t CertDateInvalid = 12037;
constexpr uint32_t CertNameInvalid = 12038;
constexpr uint32_t InvalidCA = 12045;
constexpr uint32_t InvalidServerResponse = 12152;
constexpr uint32_t SecureChannelError = 12157;
} // namespace InternetError

// The message text of a transport failure number, without a line end; "" for a number that is
// not one of ours.
QString internetErrorText(uint32_t code);

// The reason text of an HTTP status ("Not Found" for 404), the same whatever the server wrote
// on its status line; a status without a text of its own gets its class's ("Server Error" for
// 599), and a number outside 100-599 the empty text.
QString httpStatusText(int32_t status);
