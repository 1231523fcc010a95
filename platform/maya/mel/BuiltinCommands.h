#pragma once
// Registration of the built-in command groups.
#include "Command.h"

namespace mel {

void registerFileCommands(CommandRegistry& r);     // requires, currentUnit, fileInfo, file ...
void registerNodeCommands(CommandRegistry& r);     // createNode, rename, select, parent, addAttr, setAttr
void registerConnectCommands(CommandRegistry& r);  // connectAttr, disconnectAttr, relationship
void registerShadingCommands(CommandRegistry& r);  // shadingNode, sets, defaultNavigation, polyOptions
// Attaches compounds a file left incomplete (called at the end of a file).
void flushPendingAttrs(Context& ctx);
// Every group, once.
void ensureBuiltinCommands();

}  // namespace mel
