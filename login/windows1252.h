#pragma once

// The site's code page lives with the credential scheme the login shares with the proxy check.
#include "kit/credentialscheme.h"
