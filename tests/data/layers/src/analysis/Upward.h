#include "engine/SearchEngine.h"
