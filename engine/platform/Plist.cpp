/*
 * Reads XML property lists into PlistValue trees and writes such trees back as XML. Reading goes
 * from file contents to a pugixml document, then recursively through readNode() and readDict().
 * Scalars are kept as text and converted only when asked for, so writing turns each of them into a
 * string element. Input that cannot be read or parsed gives an empty dictionary, not an error.
 */
#include "engine/platform/Plist.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "engine/platform/FileUtils.h"

namespace eng {

int PlistValue::asInt() const {
    // Reads the leading number and ignores the rest: "12px" gives 12, "3.7" gives 3, and text
    // without a number gives 0.
    return static_cast<int>(std::strtol(text_.c_str(), nullptr, 10));
}

double PlistValue::asDouble() const {
    return std::strtod(text_.c_str(), nullptr);
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    // One shared null value stands for each missing key, so the returned reference stays valid and
    // lookups can be chained without checks.
    static const PlistValue kNull;
    auto it = members_.find(key);
    return it == members_.end() ? kNull : it->second;
}

std::string PlistValue::stringFor(const std::string& key, const std::string& fallback) const {
    const PlistValue& v = (*this)[key];
    return v.isString() ? v.asString() : fallback;
}

namespace {

PlistValue readNode(const pugi::xml_node& node);

// Pairs each key element with the next element that is not a key. A value without a key before it
// is skipped, and of two keys in a row the later one counts.
PlistValue readDict(const pugi::xml_node& dict) {
    PlistValue out = PlistValue::dictionary();
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (std::strcmp(child.name(), "key") == 0) {
            key = child.child_value();
            haveKey = true;
        } else if (haveKey) {
            out.set(key, readNode(child));
            haveKey = false;
        }
    }
    return out;
}

PlistValue readNode(const pugi::xml_node& node) {
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        return readDict(node);
    }
    if (std::strcmp(name, "array") == 0) {
        PlistValue out = PlistValue::array();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) {
                out.append(readNode(child));
            }
        }
        return out;
    }
    if (std::strcmp(name, "true") == 0) {
        // Booleans become "1" and "0", so asInt() reads them as numbers.
        return PlistValue("1");
    }
    if (std::strcmp(name, "false") == 0) {
        return PlistValue("0");
    }
    // string, integer, real, date, data: kept as their text
    return PlistValue(node.child_value());
}

void writeNode(std::ostringstream& out, const PlistValue& v, int depth) {
    std::string indent(static_cast<size_t>(depth), '\t');
    pugi::xml_document doc;  // only for escaping text
    auto escaped = [&](const std::string& text) {
        // The document is reused for each text, so the previous text has to be cleared first.
        // Printing it turns "a<b" into "a&lt;b".
        doc.reset();
        doc.append_child(pugi::node_pcdata).set_value(text.c_str());
        std::ostringstream s;
        doc.print(s, "", pugi::format_raw);
        // pugixml leaves '\r' bare, and a reader turns a bare one into '\n'.
        std::string xml = s.str();
        // The replacement contains no '\r', so searching again from the same position cannot loop
        // for ever.
        for (size_t at = xml.find('\r'); at != std::string::npos; at = xml.find('\r', at)) {
            xml.replace(at, 1, "&#13;");
        }
        return xml;
    };
    if (v.isDictionary()) {
        out << indent << "<dict>\n";
        for (const auto& [key, member] : v.members()) {
            out << indent << "\t<key>" << escaped(key) << "</key>\n";
            writeNode(out, member, depth + 1);
        }
        out << indent << "</dict>\n";
    } else if (v.isArray()) {
        out << indent << "<array>\n";
        for (const auto& item : v.items()) {
            writeNode(out, item, depth + 1);
        }
        out << indent << "</array>\n";
    } else {
        out << indent << "<string>" << escaped(v.asString()) << "</string>\n";
    }
}

}  // namespace

PlistValue parsePlistDictionary(const std::string& xml) {
    pugi::xml_document doc;
    // The extra flag keeps text made only of white space, so a string of two spaces survives. It
    // also keeps the line breaks between elements as nodes, which is why the readers skip whatever
    // is not an element.
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata)) {
        return PlistValue::dictionary();
    }
    pugi::xml_node root = doc.child("plist");
    // A dict is accepted inside a plist element or, when there is no plist element, at the top
    // level.
    pugi::xml_node dict = root ? root.child("dict") : doc.child("dict");
    if (!dict) {
        return PlistValue::dictionary();
    }
    return readDict(dict);
}

PlistValue readPlistDictionary(const std::string& name) {
    std::string xml;
    if (!FileUtils::getInstance().getContents(name, xml)) {
        return PlistValue::dictionary();
    }
    return parsePlistDictionary(xml);
}

std::string writePlist(const PlistValue& dictionary) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n";
    // A value that is not a dictionary is written as an empty one, so the root is a dict that
    // parsePlistDictionary() can find.
    writeNode(out, dictionary.isDictionary() ? dictionary : PlistValue::dictionary(), 0);
    out << "</plist>\n";
    return out.str();
}

}  // namespace eng
