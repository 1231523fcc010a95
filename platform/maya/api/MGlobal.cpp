#include <maya/MGlobal.h>

#include "ApiAccess.h"
#include "engine/MelHook.h"
#include "engine/Report.h"

#include <algorithm>

namespace {

// Runs a command through the MEL interpreter; its errors go to the message log.
MStatus run(const MString& command, mse::MelResult& result) {
  const mse::MelInterpreter* mel = mse::melInterpreter();
  if (!mel || !*mel) {
    mse::logError("executeCommand: no command interpreter");
    return MS::kFailure;
  }
  mse::Report report;
  bool ok = (*mel)(MApiAccess::scene(), command.str(), result, report);
  for (const auto& w : report.warnings) mse::logWarning(w);
  for (const auto& e : report.errors) mse::logError(e);
  for (const auto& line : report.suppressedLines()) mse::logWarning(line);
  if (!ok && report.errors.empty()) {
    // The interpreter reports some failures as warnings (as a file read wants); a failed
    // command still shows as an error to its caller.
    std::string text = command.str().substr(0, 200);
    mse::logError(text + ": command failed");
  }
  return ok ? MS::kSuccess : MS::kFailure;
}

std::string resultText(const mse::MelResult& r) {
  using K = mse::MelResult::Kind;
  switch (r.kind) {
    case K::Int: return std::to_string(r.i);
    case K::Float: return std::to_string(r.f);
    case K::String: return r.s;
    case K::StringArray: return r.strings.empty() ? std::string() : r.strings.front();
    case K::IntArray: return r.ints.empty() ? std::string() : std::to_string(r.ints.front());
    case K::FloatArray: return r.floats.empty() ? std::string() : std::to_string(r.floats.front());
    default: return {};
  }
}

MStringArray logArray(const std::vector<std::string>& v) {
  MStringArray a;
  for (const auto& s : v) a.append(MString(s));
  return a;
}

void selectNodes(std::vector<mse::Node*> nodes, MGlobal::ListAdjustment mode) {
  std::vector<mse::Node*>& sel = MApiAccess::scene().selection;
  auto has = [&](mse::Node* n) { return std::find(sel.begin(), sel.end(), n) != sel.end(); };
  switch (mode) {
    case MGlobal::kReplaceList: sel = std::move(nodes); break;
    case MGlobal::kAddToList:
      for (mse::Node* n : nodes)
        if (!has(n)) sel.push_back(n);
      break;
    case MGlobal::kAddToHeadOfList:
      for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (!has(*it)) sel.insert(sel.begin(), *it);
      break;
    case MGlobal::kRemoveFromList:
      for (mse::Node* n : nodes) sel.erase(std::remove(sel.begin(), sel.end(), n), sel.end());
      break;
    case MGlobal::kXORWithList:
      for (mse::Node* n : nodes) {
        if (has(n)) sel.erase(std::remove(sel.begin(), sel.end(), n), sel.end());
        else sel.push_back(n);
      }
      break;
  }
}

}  // namespace

MStatus MGlobal::executeCommand(const MString& command, bool, bool) {
  mse::MelResult r;
  return run(command, r);
}

MStatus MGlobal::executeCommand(const MString& command, MString& result, bool, bool) {
  mse::MelResult r;
  MStatus st = run(command, r);
  result = MString(resultText(r));
  return st;
}

MStatus MGlobal::executeCommand(const MString& command, MStringArray& result, bool, bool) {
  mse::MelResult r;
  MStatus st = run(command, r);
  result.clear();
  if (r.kind == mse::MelResult::Kind::StringArray)
    for (const auto& s : r.strings) result.append(MString(s));
  else if (r.kind != mse::MelResult::Kind::None)
    result.append(MString(resultText(r)));
  return st;
}

MStatus MGlobal::executeCommand(const MString& command, int& result, bool, bool) {
  mse::MelResult r;
  MStatus st = run(command, r);
  if (r.kind == mse::MelResult::Kind::Int) result = static_cast<int>(r.i);
  else if (r.kind == mse::MelResult::Kind::Float) result = static_cast<int>(r.f);
  else if (r.kind == mse::MelResult::Kind::IntArray && !r.ints.empty()) result = static_cast<int>(r.ints.front());
  return st;
}

MStatus MGlobal::executeCommand(const MString& command, MIntArray& result, bool, bool) {
  mse::MelResult r;
  MStatus st = run(command, r);
  result.clear();
  if (r.kind == mse::MelResult::Kind::IntArray)
    for (int64_t v : r.ints) result.append(static_cast<int>(v));
  else if (r.kind == mse::MelResult::Kind::Int)
    result.append(static_cast<int>(r.i));
  return st;
}

MStatus MGlobal::executeCommand(const MString& command, double& result, bool, bool) {
  mse::MelResult r;
  MStatus st = run(command, r);
  if (r.kind == mse::MelResult::Kind::Float) result = r.f;
  else if (r.kind == mse::MelResult::Kind::Int) result = static_cast<double>(r.i);
  else if (r.kind == mse::MelResult::Kind::FloatArray && !r.floats.empty()) result = r.floats.front();
  return st;
}

MStatus MGlobal::executeCommand(const MString& command, MDoubleArray& result, bool, bool) {
  mse::MelResult r;
  MStatus st = run(command, r);
  result.clear();
  if (r.kind == mse::MelResult::Kind::FloatArray)
    for (double v : r.floats) result.append(v);
  else if (r.kind == mse::MelResult::Kind::Float)
    result.append(r.f);
  return st;
}

void MGlobal::displayError(const MString& message) { mse::logError(message.str()); }
void MGlobal::displayWarning(const MString& message) { mse::logWarning(message.str()); }
void MGlobal::displayInfo(const MString& message) { mse::logInfo(message.str()); }

MString MGlobal::mayaVersion() { return MString(mse::mayaVersionString()); }
int MGlobal::apiVersion() { return mse::apiVersion(); }
MGlobal::MMayaState MGlobal::mayaState(MStatus* status) {
  SKV_SET_STATUS(status, MS::kSuccess);
  return kLibraryApp;
}

MStatus MGlobal::selectByName(const MString& name, ListAdjustment mode) {
  std::vector<mse::Node*> found = MApiAccess::scene().match(name.str());
  if (found.empty()) return MS::kInvalidParameter;
  selectNodes(std::move(found), mode);
  return MS::kSuccess;
}

MStatus MGlobal::getActiveSelectionList(MSelectionList& dest, bool) {
  dest.clear();
  for (mse::Node* n : MApiAccess::scene().selection)
    if (MApiAccess::scene().owns(n)) dest.add(MApiAccess::object(n));
  return MS::kSuccess;
}

MStatus MGlobal::setActiveSelectionList(const MSelectionList& src, ListAdjustment mode) {
  std::vector<mse::Node*> nodes;
  for (unsigned int i = 0; i < src.length(); ++i) {
    MObject o;
    if (src.getDependNode(i, o) && MApiAccess::node(o)) nodes.push_back(MApiAccess::node(o));
  }
  selectNodes(std::move(nodes), mode);
  return MS::kSuccess;
}

MStatus MGlobal::clearSelectionList() {
  MApiAccess::scene().selection.clear();
  return MS::kSuccess;
}

MStatus MGlobal::getSelectionListByName(const MString& name, MSelectionList& list) {
  list.clear();
  for (mse::Node* n : MApiAccess::scene().match(name.str())) list.add(MApiAccess::object(n));
  return list.length() ? MS::kSuccess : MS::kInvalidParameter;
}

const MStringArray& MGlobal::errorLog() {
  static MStringArray a;
  a = logArray(mse::loggedErrors());
  return a;
}

const MStringArray& MGlobal::warningLog() {
  static MStringArray a;
  a = logArray(mse::loggedWarnings());
  return a;
}

void MGlobal::clearLogs() { mse::clearLog(); }
