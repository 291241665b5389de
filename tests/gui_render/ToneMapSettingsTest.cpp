#include "ToneMapSettings.h"
