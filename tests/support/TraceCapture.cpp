#include "support/TraceCapture.h"
