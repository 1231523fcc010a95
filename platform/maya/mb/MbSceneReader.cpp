#include "MbSceneReader.h"

#include "ByteCursor.h"
#include "IffReader.h"
#include "IffTag.h"
#include "MbAttrChunk.h"
#include "MbDenseFill.h"
#include "MbHeader.h"
#include "MbKeptChunks.h"
#include "MbMeshApply.h"
#include "MbPluginTypeIds.h"
#include "MbTypeIds.h"
#include "MbValueText.h"
#include "MelText.h"

#include "engine/AttrPathParse.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "mel/BuiltinCommands.h"
#include "mel/Command.h"
#include "mel/FileState.h"
#include "mel/Interpreter.h"
#include "mel/ReferenceLoad.h"
#include "mel/Token.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace mse::mb {

namespace {

std::string uuidText(const unsigned char* u) {
  static const char* hex = "0123456789ABCDEF";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
    s.push_back(hex[u[i] >> 4]);
    s.push_back(hex[u[i] & 15]);
  }
  return s;
}

// Parses the " -nodeType "a" -dataType "b"" flags of a plug-in requirement.
void requirementTypes(std::string_view flags, Requirement& r) {
  size_t at = 0;
  while ((at = flags.find('-', at)) != std::string_view::npos) {
    size_t sp = flags.find(' ', at);
    if (sp == std::string_view::npos) break;
    std::string_view flag = flags.substr(at, sp - at);
    size_t q0 = flags.find('"', sp), q1 = q0 == std::string_view::npos ? q0 : flags.find('"', q0 + 1);
    if (q1 == std::string_view::npos) break;
    std::string value(flags.substr(q0 + 1, q1 - q0 - 1));
    if (flag == "-nodeType")
      r.nodeTypes.push_back(std::move(value));
    else if (flag == "-dataType")
      r.dataTypes.push_back(std::move(value));
    at = q1 + 1;
  }
}

class Reader {
 public:
  Reader(Scene& scene, const std::string& label, Report& report)
      : m_scene(scene), m_label(label), m_report(report), m_ctx(scene, m_melReport) {
    m_state.path = label;
    // Binary files hold internal units (centimetres, radians): no conversion.
    m_state.linearToCm = 1.0;
    m_state.angleToRadians = 1.0;
    m_ctx.file = &m_state;
    m_ctx.fileName = label;
  }

  bool run(std::string_view data) {
    mel::ensureBuiltinCommands();
    m_state.fileSize = data.size();
    std::string err;
    if (!parseIff(data, m_tree, err)) {
      m_report.error(m_label + ": " + err);
      return false;
    }
    if (m_tree.root().type != tag("Maya")) {
      m_report.error(m_label + ": not a Maya binary file (top-level form is " + tagText(m_tree.root().type) + ")");
      return false;
    }
    if (!readHeaders()) return false;
    for (const IffChunk* c = m_tree.first(m_tree.root()); c; c = m_tree.next(*c)) {
      if (!c->group) {
        warnOnce("top:" + tagText(c->tag), "chunk " + tagText(c->tag) + " outside any form skipped");
        continue;
      }
      switch (c->type) {
        case tag("HEAD"): break;
        case tag("SLCT"): readSelect(*c); break;
        case tag("CONS"): readConnections(*c); break;
        case tag("PING"): readInstances(*c); break;
        case tag("FREF"): case tag("FRDI"): readReference(*c); break;
        default: readNode(*c); break;
      }
    }
    mel::finishFileReferences(m_ctx);
    // The interpreter's errors concern single statements; the open goes on.
    m_report.append(std::move(m_melReport), true);
    m_scene.currentNode = nullptr;
    return true;
  }

 private:
  void warn(const std::string& msg) { m_report.warn(m_label + ": " + msg); }
  void warnOnce(const std::string& key, const std::string& msg) {
    if (m_warned.emplace(key, true).second) warn(msg);
  }
  void run(const MelText& t) { mel::runStatement(m_ctx, t.str(), 0); }

  // A reference line: its arguments in MEL syntax, run as the file command they are.
  void readReference(const IffChunk& form) {
    const IffChunk* line = m_tree.first(form);
    if (!line || line->group) {
      warn("reference form at offset " + std::to_string(form.offset) + " holds no line; skipped");
      return;
    }
    std::string_view args = m_tree.payload(*line);
    while (!args.empty() && args.back() == '\0') args.remove_suffix(1);
    if (!mel::staysOneStatement(args)) {
      warn("malformed reference line at offset " + std::to_string(line->offset) + "; skipped");
      return;
    }
    m_scene.currentNode = nullptr;
    mel::runStatement(m_ctx, "file " + std::string(args), 0);
  }

  bool readHeaders() {
    MbHeader h;
    bool first = true;
    for (const IffChunk* c = m_tree.first(m_tree.root()); c; c = m_tree.next(*c)) {
      if (!c->group || c->type != tag("HEAD")) continue;
      std::string err;
      MbHeader part;
      if (!readHeaderForm(m_tree, *c, part, err)) {
        m_report.error(m_label + ": " + err);
        return false;
      }
      for (const auto& p : part.plugins)
        for (const auto& t : p.types) {
          m_pluginTypes[t.id] = t.name;
          if (typeNameOfId(t.id).empty()) learnPluginTypeId(t.name, t.id, p.name);
        }
      if (first) h = std::move(part);
      first = false;
    }
    m_scene.fileVersion = h.version;
    if (!h.linearUnit.empty()) m_scene.linearUnit = linearUnitLongName(h.linearUnit);
    if (!h.angularUnit.empty()) m_scene.angularUnit = angularUnitLongName(h.angularUnit);
    if (!h.timeUnit.empty()) m_scene.timeUnit = h.timeUnit;
    m_fps = framesPerSecond(m_scene.timeUnit);
    if (!h.timeTicks.empty()) {
      double v = std::strtod(h.timeTicks.c_str(), nullptr);
      if (std::isfinite(v) && v >= 1) m_ticks = v;
    }
    m_scene.fileInfo = h.fileInfo;
    // Requirements come from the leading HEAD only: the trailing one lists type ids.
    m_scene.requirements.clear();
    m_scene.requirements.push_back({"maya", h.version, {}, {}});
    for (const auto& p : h.plugins) {
      Requirement r{p.name, p.version, {}, {}};
      requirementTypes(p.flags, r);
      m_scene.requirements.push_back(std::move(r));
    }
    for (const auto& u : h.unknown)
      warnOnce("head:" + u, u == "FREF" || u == "FRDI" ? "reference lines in the header are of a layout not read here; "
                                                        "their references are not loaded"
                                                      : "header chunk " + u + " skipped");
    return true;
  }

  std::string typeNameOf(uint32_t id) {
    auto it = m_pluginTypes.find(id);
    if (it != m_pluginTypes.end()) return it->second;
    std::string_view n = typeNameOfId(id);
    if (!n.empty()) return std::string(n);
    std::string p = placeholderTypeName(id);
    warnOnce("type:" + p, "node type id " + tagText(id) + " is not known; its nodes are kept as " + p);
    return p;
  }

  void readNode(const IffChunk& form) {
    const IffChunk* crea = m_tree.first(form);
    if (!crea || crea->group || crea->tag != tag("CREA")) {
      warn("form " + tagText(form.type) + " at offset " + std::to_string(form.offset) +
           " has no CREA chunk; skipped");
      return;
    }
    std::string_view p = m_tree.payload(*crea);
    ByteCursor c(p);
    uint8_t flags = c.u8();
    std::string_view name = c.cstr();
    const unsigned char* uuid = nullptr;
    std::string_view parent;
    if (!c.failed() && (flags & 0x80) && c.remaining() >= 16) {
      if (c.remaining() > 16) parent = c.cstr();
      if (!c.failed() && c.remaining() >= 16) uuid = c.pos() + c.remaining() - 16;
    } else if (!c.failed() && c.remaining() > 0) {
      parent = c.cstr();
    }
    if (c.failed() || name.empty()) {
      warn("malformed CREA chunk at offset " + std::to_string(crea->offset) + "; node skipped");
      return;
    }
    std::string typeName = typeNameOf(form.type);
    if (!findNodeType(typeName)) TypeRegistry::instance().unknownType(typeName, (flags & 0x04) != 0 || !parent.empty());

    MelText t;
    t.word("createNode").word(typeName);
    if (flags & 0x01) t.word("-s");
    t.word("-n").quoted(name);
    if (!parent.empty()) t.word("-p").quoted(parent);
    m_scene.currentNode = nullptr;
    run(t);
    Node* node = m_scene.currentNode;
    if (!node) {
      warn("node \"" + std::string(name) + "\" could not be created; its chunks are skipped");
      return;
    }
    if (uuid) {
      t.clear();
      t.word("rename").word("-uid").quoted(uuidText(uuid));
      run(t);
    }
    readAttributes(form, crea, *node);
  }

  void readSelect(const IffChunk& form) {
    const IffChunk* s = m_tree.first(form);
    if (!s || s->group || s->tag != tag("SLCT")) {
      warn("select form at offset " + std::to_string(form.offset) + " has no SLCT chunk; skipped");
      return;
    }
    std::string_view name = m_tree.payload(*s);
    if (size_t z = name.find('\0'); z != std::string_view::npos) name = name.substr(0, z);
    MelText t;
    t.word("select").word("-ne").quoted(name);
    m_scene.currentNode = nullptr;
    run(t);
    if (!m_scene.currentNode) {
      warn("select of \"" + std::string(name) + "\": no such node; its chunks are skipped");
      return;
    }
    readAttributes(form, s, *m_scene.currentNode);
  }

  void readAttributes(const IffChunk& form, const IffChunk* first, Node& node) {
    for (const IffChunk* c = m_tree.next(*first); c; c = m_tree.next(*c)) {
      m_scene.currentNode = &node;
      if (c->group) {
        warnOnce("nested:" + tagText(c->type), "nested form " + tagText(c->type) + " in a node skipped");
        continue;
      }
      std::string_view payload = m_tree.payload(*c);
      if (c->tag == tag("ATTR")) {
        addAttr(node, payload, c->offset);
        continue;
      }
      MbAttrChunk a;
      if (!splitAttrChunk(c->tag, payload, a)) {
        warn("malformed " + tagText(c->tag) + " chunk at offset " + std::to_string(c->offset) + " skipped");
        continue;
      }
      if (c->tag == tag("MESH")) {
        std::string why;
        if (!applyMeshBlob(node, a, why)) {
          warn(node.name() + "." + std::string(a.path) + ": " + why + "; mesh data kept unread");
          keepChunk(node, c->tag, std::string(payload));
        }
        continue;
      }
      const std::string state = stateWords(node, a);
      if (state.empty()) {
        // A file of n bytes has fewer than n elements in any array.
        const DenseFill f = fillDenseChunk(node, a, std::max<uint64_t>(m_state.fileSize, 1024));
        if (f == DenseFill::TooFar) {
          warn(node.name() + "." + std::string(a.path) + ": element index past the size of the file; chunk skipped");
          continue;
        }
        if (f == DenseFill::Stored || setStringChunk(node, a)) continue;
      }
      if (c->tag == tag("FLGS") && !a.hasCount && !state.empty()) {
        MelText t;
        t.word("setAttr").word(state).quoted("." + std::string(a.path));
        run(t);
        continue;
      }
      const bool maybeTime = c->tag == tag("DBLE") && a.data.size() == 8 && m_ticks > 0;
      ValueTextContext vc{m_fps, state, m_ticks, maybeTime && isTimeAttr(node, a.path)};
      MelText t;
      std::string why;
      ValueTextResult r = setAttrText(a, vc, t, why);
      if (r == ValueTextResult::Statement) {
        run(t);
      } else if (r == ValueTextResult::Keep) {
        warnOnce("keep:" + tagText(c->tag) + why,
                 node.name() + "." + std::string(a.path) + ": " + why + "; kept for binary saves only");
        keepChunk(node, c->tag, std::string(payload));
      }
    }
  }

  static bool isTimeAttr(const Node& node, std::string_view path) {
    ParsedAttrPath p;
    return parseAttrPath(node, path, p, nullptr) && p.path.attr() && p.path.attr()->kind == DataKind::Time;
  }

  // The plug states a chunk gives, as setAttr flags. Every chunk of a known attribute
  // has a keyable bit, so that one says something only where it is not the default.
  static std::string stateWords(const Node& node, const MbAttrChunk& a) {
    constexpr uint8_t kStates = kAttrFlagLocked | kAttrFlagChannelBox | kAttrFlagKeyable | kAttrFlagNotKeyable;
    ParsedAttrPath p;
    const bool known = parseAttrPath(node, a.path, p, nullptr) && p.path.attr();
    const bool keyable = known && p.path.attr()->has(kAttrKeyable);
    if (!(a.flags & kStates) && !keyable) return {};
    return stateFlagWords(a.flags, known, keyable);
  }

  void addAttr(Node& node, std::string_view payload, uint64_t offset) {
    MelText t;
    std::string why;
    if (!addAttrText(payload, t, why)) {
      warn(node.name() + ": dynamic attribute at offset " + std::to_string(offset) + " " + why + "; kept");
      keepChunk(node, tag("ATTR"), std::string(payload));
      return;
    }
    run(t);
  }

  void readConnections(const IffChunk& list) {
    for (const IffChunk* f = m_tree.first(list); f; f = m_tree.next(*f)) {
      if (!f->group) continue;
      for (const IffChunk* c = m_tree.first(*f); c; c = m_tree.next(*c)) {
        if (c->group) continue;
        ByteCursor cur(m_tree.payload(*c));
        MelText t;
        if (c->tag == tag("CWFL")) {
          uint8_t fl = cur.u8();
          std::string_view src = cur.cstr(), dst = cur.cstr();
          if (cur.failed()) {
            warn("malformed connection at offset " + std::to_string(c->offset) + " skipped");
            continue;
          }
          t.word("connectAttr").quoted(src).quoted(dst);
          if (fl & 0x01) t.word("-na");
          run(t);
        } else if (c->tag == tag("RELA")) {
          std::string_view kind = cur.cstr(), linker = cur.cstr();
          uint32_t n = cur.u32();
          if (cur.failed() || !cur.needElements(n, 1)) {
            warn("malformed relationship at offset " + std::to_string(c->offset) + " skipped");
            continue;
          }
          t.word("relationship").quoted(kind).quoted(linker);
          for (uint32_t i = 0; i < n && !cur.failed(); ++i) t.quoted(cur.cstr());
          if (cur.failed()) {
            warn("malformed relationship at offset " + std::to_string(c->offset) + " skipped");
            continue;
          }
          run(t);
        } else {
          warnOnce("conn:" + tagText(c->tag), "connection chunk " + tagText(c->tag) + " skipped");
        }
      }
    }
  }

  void readInstances(const IffChunk& form) {
    for (const IffChunk* c = m_tree.first(form); c; c = m_tree.next(*c)) {
      if (c->group || c->tag != tag("PRNT")) continue;
      ByteCursor cur(m_tree.payload(*c));
      cur.u8();
      std::string_view child = cur.cstr(), parent = cur.cstr();
      if (cur.failed()) {
        warn("malformed instance chunk at offset " + std::to_string(c->offset) + " skipped");
        continue;
      }
      MelText t;
      t.word("parent").word("-s").word("-nc").word("-r").word("-add").quoted(child).quoted(parent);
      run(t);
    }
  }

  Scene& m_scene;
  const std::string& m_label;
  Report& m_report;
  Report m_melReport;
  mel::FileState m_state;
  mel::Context m_ctx;
  IffTree m_tree;
  std::unordered_map<uint32_t, std::string> m_pluginTypes;
  std::unordered_map<std::string, bool> m_warned;
  double m_fps = 24;
  double m_ticks = 0;
};

}  // namespace

bool readMayaBinary(Scene& scene, std::string_view data, const std::string& fileLabel, Report& report) {
  pruneKeptChunks();
  mel::ReferenceOpenScope references;
  Reader r(scene, fileLabel, report);
  return r.run(data);
}

}  // namespace mse::mb
