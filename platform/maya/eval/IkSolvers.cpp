// Two-bone IK: the start joint S, the middle joint M (the effector's parent) and the
// effector at the end joint. The chain's lengths come from its stored pose; the middle
// joint bends about its current bend axis until the end reaches the handle (or as far as
// the chain reaches), then the whole chain turns so that it lies in the plane of the
// pole vector (rotate-plane solver, turned by the twist) or keeps its own plane
// (single-chain solver).
#include "eval/IkSolvers.h"

#include "engine/Evaluate.h"
#include "engine/TypedData.h"
#include "eval/Evaluator.h"
#include "eval/RigInputs.h"

#include <cmath>

namespace mse::eval {
namespace {

struct Chain {
  Node* handle = nullptr;
  Node* start = nullptr;
  Node* middle = nullptr;
  Node* effector = nullptr;
};

PlugPath path1(const Node& n, const char* a) { return plugPath(n, {{a, -1}}); }

Node* sourceNode(const Scene& scene, Node& n, const char* attr) {
  const PlugPath p = path1(n, attr);
  const PlugRef* s = p.empty() ? nullptr : scene.connections().sourceOf(PlugRef{&n, p});
  return s && s->node && s->node->alive() ? s->node : nullptr;
}

// The handles whose start joint is j.
std::vector<Node*> handlesStartingAt(const Scene& scene, Node& j) {
  std::vector<Node*> out;
  const PlugPath msg = path1(j, "msg");
  if (msg.empty()) return out;
  for (const PlugRef& d : scene.connections().destinationsOf(PlugRef{&j, msg}))
    if (d.node && d.node->type()->isA("ikHandle") && d.path.attr() && d.path.attr()->shortName == "hsj")
      out.push_back(d.node);
  return out;
}

// The two-bone chain that moves `joint`, when there is one.
bool chainOf(Scene& scene, Node& joint, Chain& c) {
  std::vector<Node*> candidates = handlesStartingAt(scene, joint);
  if (!joint.parents().empty() && joint.parents()[0]->type()->isA("joint"))
    for (Node* h : handlesStartingAt(scene, *joint.parents()[0])) candidates.push_back(h);
  for (Node* h : candidates) {
    Node* s = sourceNode(scene, *h, "hsj");
    Node* e = sourceNode(scene, *h, "hee");
    if (!s || !e || e->parents().empty()) continue;
    Node* m = e->parents()[0];
    if (m != &joint && s != &joint) continue;
    if (m->parents().empty() || m->parents()[0] != s || !m->type()->isA("joint")) {
      warnOnce(scene, "ikchain:" + h->name(),
               h->name() + ": only chains of two bones are solved; its joints keep their stored rotations.");
      continue;
    }
    c = Chain{h, s, m, e};
    return true;
  }
  return false;
}

Vec3 storedRotate(const Node& j) {
  const PlugPath p = path1(j, "r");
  const Value v = p.empty() ? Value{} : j.getValue(p);
  const Tuple* t = std::get_if<Tuple>(&v);
  return t && t->n >= 3 ? Vec3{t->v[0], t->v[1], t->v[2]} : Vec3{0, 0, 0};
}

bool matrixPlug(Scene& scene, Node& n, const char* attr, Mat4& out) {
  const PlugPath p = path1(n, attr);
  if (p.empty()) return false;
  const Value v = evaluate(scene, n, p);
  const DataPtr* d = std::get_if<DataPtr>(&v);
  auto m = d ? dataAs<MatrixData>(*d, DataKind::Matrix) : nullptr;
  if (!m) return false;
  out.m = m->m;
  return true;
}

Mat4 xyzOf(Node& j, const char* attr) { return eulerRotation(vec3In(j, attr), RotateOrder::XYZ); }

RotateOrder orderOf(Node& j) { return rotateOrderOf(int64_t(numberAt(j, path1(j, "ro"), 0))); }

// Local rotate values of joint j for a world rotation, under a parent world rotation.
Vec3 localRotateOf(Node& j, const Mat4& world, const Mat4& parentWorld) {
  const Mat4 local = xyzOf(j, "ra").transpose() * world * parentWorld.transpose() * xyzOf(j, "jo").transpose();
  return eulerFromRotation(rotationOf(local), orderOf(j));
}

bool solve(Scene& scene, const Chain& c, Vec3& startR, Vec3& middleR) {
  Node* solver = sourceNode(scene, *c.handle, "hsv");
  const bool rotatePlane = !solver || solver->type()->isA("ikRPsolver");
  if (solver && !rotatePlane && !solver->type()->isA("ikSCsolver")) {
    warnOnce(scene, "iksolver:" + solver->typeName(),
             "Cannot evaluate " + solver->typeName() + " nodes (" + solver->name() +
                 "): the joints they solve keep their stored rotations.");
    return false;
  }
  Mat4 parent, handleWorld, effLocal;
  if (!matrixPlug(scene, *c.start, "pm", parent) || !matrixPlug(scene, *c.handle, "wm", handleWorld) ||
      !matrixPlug(scene, *c.effector, "m", effLocal))
    return false;  // a cycle through the chain, reported where it was found
  const Vec3 rs = storedRotate(*c.start), rm = storedRotate(*c.middle);
  const Mat4 ws = localMatrix(*c.start, rs.data()) * parent;
  const Mat4 wm = localMatrix(*c.middle, rm.data()) * ws;
  const Vec3 a = translationOf(ws), m0 = translationOf(wm), e0 = translationOf(effLocal * wm);
  const Vec3 goal = translationOf(handleWorld);
  const Vec3 v1 = sub(m0, a), v2 = sub(e0, m0);
  const double l1 = length(v1), l2 = length(v2);
  const Vec3 toGoal = sub(goal, a);
  const Vec3 u = normalized(toGoal);
  if (l1 < 1e-12 || l2 < 1e-12 || length(u) == 0) return false;
  const double dist = std::clamp(length(toGoal), std::abs(l1 - l2), l1 + l2);

  // The plane: towards the pole vector (in the start joint's parent space), or the
  // chain's own; turned about the start-to-goal axis by the twist.
  Vec3 pole = sub(v1, scaled(u, dot(v1, u)));
  if (rotatePlane) {
    const Vec3 pv = transformVector(rotationOf(parent), vec3In(*c.handle, "pv"));
    const Vec3 p = sub(pv, scaled(u, dot(pv, u)));
    if (length(p) > 1e-9 * (1 + length(pv))) pole = p;
  }
  pole = normalized(pole);
  if (length(pole) == 0) {
    pole = normalized(cross(u, {0, 0, 1}));
    if (length(pole) == 0) pole = normalized(cross(u, {1, 0, 0}));
  }
  const double twist = numberAt(*c.handle, path1(*c.handle, "twi"), 0);
  if (twist != 0) pole = normalized(transformVector(axisAngle(u, twist), pole));

  const double cosA = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0, 1.0);
  const Vec3 m1 = add(a, scaled(add(scaled(u, cosA), scaled(pole, std::sqrt(1 - cosA * cosA))), l1));
  const Vec3 e1 = add(a, scaled(u, dist));
  const Vec3 n1 = sub(m1, a), n2 = sub(e1, m1);
  auto angle = [](const Vec3& x, const Vec3& y) {
    return std::acos(std::clamp(dot(normalized(x), normalized(y)), -1.0, 1.0));
  };
  Vec3 bend = normalized(cross(v1, v2));
  // A straight chain bends towards the pole.
  if (length(bend) == 0) bend = normalized(cross(pole, v1));
  if (length(bend) == 0) bend = normalized(cross(v1, {0, 0, 1}));
  if (length(bend) == 0) bend = normalized(cross(v1, {0, 1, 0}));
  const Mat4 bendRot = axisAngle(bend, angle(n1, n2) - angle(v1, v2));
  const Vec3 v2b = transformVector(bendRot, v2);
  const Vec3 xo = normalized(add(v1, v2b)), zo = bend, zn = normalized(cross(pole, u));
  if (length(xo) == 0 || length(zn) == 0) return false;
  const Mat4 turn = fromRows(xo, cross(zo, xo), zo).transpose() * fromRows(u, cross(zn, u), zn);
  const Mat4 startWorld = rotationOf(ws) * turn;
  const Mat4 middleWorld = rotationOf(wm) * bendRot * turn;
  startR = localRotateOf(*c.start, startWorld, rotationOf(parent));
  middleR = localRotateOf(*c.middle, middleWorld, startWorld);

  const double blend = std::clamp(numberAt(*c.handle, path1(*c.handle, "ikb"), 1), 0.0, 1.0);
  if (blend < 1) {
    auto mix = [&](Node& j, const Vec3& fk, Vec3& ik) {
      const RotateOrder ro = orderOf(j);
      QuatMean q;
      q.add(quatFromRotation(eulerRotation(fk, ro)), 1 - blend);
      q.add(quatFromRotation(eulerRotation(ik, ro)), blend);
      ik = eulerFromRotation(rotationFromQuat(q.result()), ro);
    };
    mix(*c.start, rs, startR);
    mix(*c.middle, rm, middleR);
  }
  for (double v : {startR[0], startR[1], startR[2], middleR[0], middleR[1], middleR[2]})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

bool ikSolvedRotation(Scene& scene, Node& joint, Vec3& rotate) {
  Chain c;
  if (!chainOf(scene, joint, c)) return false;
  if (numberAt(*c.handle, path1(*c.handle, "ikb"), 1) <= 0) return false;
  if (!numberAt(*c.handle, path1(*c.handle, "hse"), 1)) return false;
  Vec3 s, m;
  if (!solve(scene, c, s, m)) return false;
  rotate = &joint == c.start ? s : m;
  return true;
}

}  // namespace mse::eval
