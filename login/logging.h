#pragma once

#include <QLoggingCategory>

// The login area's log. Passwords, tokens and log-on addresses never go into it.
Q_DECLARE_LOGGING_CATEGORY(lcLogin)
