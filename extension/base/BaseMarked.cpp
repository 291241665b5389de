/*
 * Gives the virtual destructor one defaulted, out-of-line definition.
 */
#include "BaseMarked.h"

BaseMarked::~BaseMarked() = default;
