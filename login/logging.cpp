/*
 * Defines the lcLogin log category declared in login/logging.h.
 */
#include "login/logging.h"

Q_LOGGING_CATEGORY(lcLogin, "docstore.login")
