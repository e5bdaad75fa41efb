#include "reference_model.h"
