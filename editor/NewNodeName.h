#pragma once
// The name a node made in the editor gets: its type name and a number, "Model_3". The number
// starts at the count of the scene's objects and goes up until no node of the scene, object or
// controller, has that name in any letter case: node names are looked up ignoring case, so a
// name that differs only in case would hide one of the two nodes.

#include <string>

class TScene;

std::string NewNodeName(const TScene& scene, const char* typeName);
