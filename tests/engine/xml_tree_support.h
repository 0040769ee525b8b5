// The depth of the element tree TinyXML built, also of what it built before an error: the depth its parser
// recursed to. Shared by the XML guard's tests and its fuzz target.
#pragma once

#include <tinyxml.h>

#include <utility>
#include <vector>

inline int XmlTreeDepth(const TiXmlNode* top) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> stack{{top, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (depth > deepest) deepest = depth;
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            if (child->ToElement()) stack.emplace_back(child, depth + 1);
    }
    return deepest;
}
