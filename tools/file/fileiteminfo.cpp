/*
 * Defines the virtual destructor of the part-set record base out of line.
 */
#include "tools/file/fileiteminfo.h"

FileItemInfo::~FileItemInfo() = default;
