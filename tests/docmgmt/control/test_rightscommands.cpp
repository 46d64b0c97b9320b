#include "vcfixture.h"
