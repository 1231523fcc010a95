// Sets, shading engines, the lambert family, textures and their placement.
#include "SchemaBuild.h"
#include "Schemas.h"

namespace mse {
using namespace schema;

void declareShadingTypes() {
  NodeType* set = type("objectSet", "node", MFn::kSet);
  add(set, {message("dagSetMembers", "dsm", true), message("dnSetMembers", "dnsm", true),
            message("groupNodes", "gn", true), output(integer("memberWireframeColor", "mwc", -1, DataKind::Short)),
            text("annotation", "an"), boolean("isLayer", "il"), boolean("verticesOnlySet", "vo"),
            boolean("edgesOnlySet", "eo"), boolean("facetsOnlySet", "fo"),
            boolean("editPointsOnlySet", "ep"), boolean("renderableOnlySet", "ro"),
            message("partition", "pa", true), message("usedBy", "ub", true)});
  NodeType* sg = type("shadingEngine", "objectSet", MFn::kShadingEngine);
  add(sg, {data("surfaceShader", "ss", DataKind::Float3), data("volumeShader", "vs", DataKind::Float3),
           data("displacementShader", "ds", DataKind::Float), message("imageShader", "is"),
           integer("linkedLights", "ll", 0, DataKind::Long)});
  NodeType* part = type("partition", "node", MFn::kPartition);
  add(part, {message("sets", "st", true), boolean("environment", "env")});
  NodeType* mi = type("materialInfo", "node", MFn::kMaterialInfo);
  add(mi, {message("shadingGroup", "sg"), message("material", "m"), message("texture", "t", true),
           integer("textureChannel", "tc", 0, DataKind::Enum)});

  NodeType* lam = type("lambert", "node", MFn::kLambert);
  add(lam, {color("color", "c", 0.5, 0.5, 0.5), color("transparency", "it"),
            color("ambientColor", "ambc"), color("incandescence", "ic"),
            real("diffuse", "dc", 0.8, DataKind::Float), real("translucence", "tc", 0, DataKind::Float),
            real("translucenceDepth", "trsd", 0.5, DataKind::Float),
            real("translucenceFocus", "tf", 0.5, DataKind::Float),
            real("glowIntensity", "gi", 0, DataKind::Float), boolean("hideSource", "hs"),
            triple("normalCamera", "n", DataKind::Float3), boolean("refractions", "rfa"),
            real("refractiveIndex", "rfi", 1, DataKind::Float),
            output(color("outColor", "oc")), output(color("outTransparency", "ot")),
            output(color("outGlowColor", "ogc")), boolean("matteOpacityMode", "mom"),
            real("matteOpacity", "mog", 1, DataKind::Float)});
  NodeType* refl = type("reflect", "lambert", MFn::kReflect, true);
  add(refl, {color("specularColor", "sc", 0.5, 0.5, 0.5), real("reflectivity", "rfl", 0.5, DataKind::Float),
             color("reflectedColor", "rc"), integer("reflectionLimit", "rlm", 1, DataKind::Short),
             real("specularRollOff", "sro", 0.7, DataKind::Float)});
  NodeType* phong = type("phong", "reflect", MFn::kPhong);
  add(phong, {real("cosinePower", "cp", 20, DataKind::Float)});
  NodeType* phongE = type("phongE", "reflect", MFn::kPhongExplorer);
  add(phongE, {real("roughness", "rn", 0.5, DataKind::Float), real("highlightSize", "hls", 0.5, DataKind::Float),
               color("whiteness", "wn", 0.4, 0.4, 0.4)});
  NodeType* blinn = type("blinn", "reflect", MFn::kBlinn);
  add(blinn, {real("eccentricity", "ec", 0.3, DataKind::Float)});
  NodeType* aniso = type("anisotropic", "reflect", MFn::kAnisotropy);
  add(aniso, {real("angle", "a", 0, DataKind::Float), real("spreadX", "sx", 13, DataKind::Float),
              real("spreadY", "sy", 3, DataKind::Float), real("roughness", "rn", 0.7, DataKind::Float),
              real("fresnelRefractiveIndex", "fri", 6, DataKind::Float),
              boolean("anisotropicReflectivity", "arf", true)});
  NodeType* ss = type("surfaceShader", "node", MFn::kSurfaceShader);
  add(ss, {color("outColor", "oc"), color("outTransparency", "ot"), color("outGlowColor", "ogc"),
           color("outMatteOpacity", "omo", 1, 1, 1)});
  NodeType* std = type("standardSurface", "node", MFn::kStandardSurface);
  add(std, {color("baseColor", "bc", 0.8, 0.8, 0.8), real("base", "b", 0.8, DataKind::Float),
            real("specularRoughness", "sr", 0.2, DataKind::Float), output(color("outColor", "oc")),
            output(color("outTransparency", "ot"))});
  type("openPBRSurface", "node", MFn::kStandardSurface);

  NodeType* tex2d = type("texture2d", "node", MFn::kTexture2d, true);
  add(tex2d, {withDefault(makeTuple("uvCoord", "uv", DataKind::Float2, {{"uCoord", "u"}, {"vCoord", "v"}}),
                          tuple(0, 0, 0, 0, 2)),
              withDefault(makeTuple("uvFilterSize", "fs", DataKind::Float2,
                                    {{"uvFilterSizeX", "fsx"}, {"uvFilterSizeY", "fsy"}}),
                          tuple(0, 0, 0, 0, 2)),
              withDefault(makeTuple("vertexUvOne", "vt1", DataKind::Float2, {{"vertexUvOneU", "t1u"}, {"vertexUvOneV", "t1v"}}), tuple(0, 0, 0, 0, 2)),
              withDefault(makeTuple("vertexUvTwo", "vt2", DataKind::Float2, {{"vertexUvTwoU", "t2u"}, {"vertexUvTwoV", "t2v"}}), tuple(0, 0, 0, 0, 2)),
              withDefault(makeTuple("vertexUvThree", "vt3", DataKind::Float2, {{"vertexUvThreeU", "t3u"}, {"vertexUvThreeV", "t3v"}}), tuple(0, 0, 0, 0, 2)),
              triple("vertexCameraOne", "vc1", DataKind::Float3),
              withDefault(makeTuple("offset", "of", DataKind::Float2, {{"offsetU", "ofu"}, {"offsetV", "ofv"}}), tuple(0, 0, 0, 0, 2)),
              boolean("stagger", "s"),
              withDefault(makeTuple("coverage", "c", DataKind::Float2, {{"coverageU", "cu"}, {"coverageV", "cv"}}), tuple(1, 1, 0, 0, 2)),
              withDefault(makeTuple("translateFrame", "tf", DataKind::Float2, {{"translateFrameU", "tfu"}, {"translateFrameV", "tfv"}}), tuple(0, 0, 0, 0, 2)),
              real("rotateFrame", "rf", 0, DataKind::DoubleAngle), boolean("mirrorU", "mu"),
              boolean("mirrorV", "mv"), boolean("wrapU", "wu", true), boolean("wrapV", "wv", true),
              withDefault(makeTuple("noiseUV", "n", DataKind::Float2, {{"noiseU", "nu"}, {"noiseV", "nv"}}), tuple(0, 0, 0, 0, 2)),
              real("rotateUV", "ro", 0, DataKind::DoubleAngle),
              withDefault(makeTuple("repeatUV", "re", DataKind::Float2, {{"repeatU", "reu"}, {"repeatV", "rev"}}), tuple(1, 1, 0, 0, 2)),
              color("defaultColor", "dc", 0.5, 0.5, 0.5), color("colorGain", "cg", 1, 1, 1),
              color("colorOffset", "co"), real("alphaGain", "ag", 1, DataKind::Float),
              real("alphaOffset", "ao", 0, DataKind::Float), boolean("alphaIsLuminance", "ail"),
              boolean("invert", "i"), output(color("outColor", "oc")),
              output(real("outAlpha", "oa", 0, DataKind::Float)),
              output(color("outTransparency", "ot"))});
  NodeType* file = type("file", "texture2d", MFn::kFileTexture);
  add(file, {text("fileTextureName", "ftn"), text("colorSpace", "cs", "sRGB"),
             enumeration("filterType", "ft", 3), real("filter", "f", 1, DataKind::Float),
             real("filterOffset", "fo", 0, DataKind::Float), boolean("useFrameExtension", "ufe"),
             integer("frameExtension", "fe", 1), boolean("ignoreColorSpaceFileRules", "ifr"),
             enumeration("uvTilingMode", "uvt"), boolean("colorManagementEnabled", "cme"),
             text("colorManagementConfigFilePath", "cmcf"), boolean("colorManagementConfigFileEnabled", "cmcp"),
             text("workingSpace", "ws"), real("exposure", "exp", 0, DataKind::Float),
             text("fileTextureNamePattern", "ftnp"), text("computedFileTextureNamePattern", "cftnp")});
  type("checker", "texture2d", MFn::kChecker);
  type("ramp", "texture2d", MFn::kRamp);
  NodeType* layered = type("layeredTexture", "node", MFn::kLayeredTexture);
  add(layered, {makeCompound("inputs", "cs", {color("color", "c"), real("alpha", "a", 1, DataKind::Float),
                                              enumeration("blendMode", "bm"), boolean("isVisible", "iv", true)},
                             true),
                output(color("outColor", "oc")), output(real("outAlpha", "oa", 0, DataKind::Float))});
  NodeType* bump = type("bump2d", "node", MFn::kBump);
  add(bump, {real("bumpValue", "bv", 0, DataKind::Float), real("bumpDepth", "bd", 1, DataKind::Float),
             output(triple("outNormal", "o", DataKind::Float3))});

  NodeType* p2d = type("place2dTexture", "node", MFn::kPlace2dTexture);
  add(p2d, {withDefault(makeTuple("uvCoord", "uv", DataKind::Float2, {{"uCoord", "u"}, {"vCoord", "v"}}), tuple(0, 0, 0, 0, 2)),
            withDefault(makeTuple("coverage", "c", DataKind::Float2, {{"coverageU", "cu"}, {"coverageV", "cv"}}), tuple(1, 1, 0, 0, 2)),
            withDefault(makeTuple("translateFrame", "tf", DataKind::Float2, {{"translateFrameU", "tfu"}, {"translateFrameV", "tfv"}}), tuple(0, 0, 0, 0, 2)),
            real("rotateFrame", "rf", 0, DataKind::DoubleAngle), boolean("mirrorU", "mu"),
            boolean("mirrorV", "mv"), boolean("stagger", "s"), boolean("wrapU", "wu", true),
            boolean("wrapV", "wv", true),
            withDefault(makeTuple("repeatUV", "re", DataKind::Float2, {{"repeatU", "reu"}, {"repeatV", "rev"}}), tuple(1, 1, 0, 0, 2)),
            withDefault(makeTuple("offset", "of", DataKind::Float2, {{"offsetU", "ofu"}, {"offsetV", "ofv"}}), tuple(0, 0, 0, 0, 2)),
            real("rotateUV", "r", 0, DataKind::DoubleAngle),
            withDefault(makeTuple("noiseUV", "n", DataKind::Float2, {{"noiseU", "nu"}, {"noiseV", "nv"}}), tuple(0, 0, 0, 0, 2)),
            withDefault(makeTuple("vertexUvOne", "vt1", DataKind::Float2, {{"vertexUvOneU", "t1u"}, {"vertexUvOneV", "t1v"}}), tuple(0, 0, 0, 0, 2)),
            withDefault(makeTuple("vertexUvTwo", "vt2", DataKind::Float2, {{"vertexUvTwoU", "t2u"}, {"vertexUvTwoV", "t2v"}}), tuple(0, 0, 0, 0, 2)),
            withDefault(makeTuple("vertexUvThree", "vt3", DataKind::Float2, {{"vertexUvThreeU", "t3u"}, {"vertexUvThreeV", "t3v"}}), tuple(0, 0, 0, 0, 2)),
            triple("vertexCameraOne", "vc1", DataKind::Float3), boolean("fast", "f"),
            output(withDefault(makeTuple("outUV", "o", DataKind::Float2, {{"outU", "ou"}, {"outV", "ov"}}), tuple(0, 0, 0, 0, 2))),
            output(withDefault(makeTuple("outUvFilterSize", "ofs", DataKind::Float2,
                                         {{"outUvFilterSizeX", "ofsx"}, {"outUvFilterSizeY", "ofsy"}}), tuple(0, 0, 0, 0, 2)))});
  NodeType* uvc = type("uvChooser", "node", MFn::kUvChooser);
  add(uvc, {data("uvSets", "uvs", DataKind::String, true),
            output(withDefault(makeTuple("outUv", "ouv", DataKind::Float2, {{"outU", "ou"}, {"outV", "ov"}}), tuple(0, 0, 0, 0, 2))),
            output(withDefault(makeTuple("outVertexUvOne", "ov1", DataKind::Float2, {{"outVertexUvOneU", "o1u"}, {"outVertexUvOneV", "o1v"}}), tuple(0, 0, 0, 0, 2))),
            output(withDefault(makeTuple("outVertexUvTwo", "ov2", DataKind::Float2, {{"outVertexUvTwoU", "o2u"}, {"outVertexUvTwoV", "o2v"}}), tuple(0, 0, 0, 0, 2))),
            output(withDefault(makeTuple("outVertexUvThree", "ov3", DataKind::Float2, {{"outVertexUvThreeU", "o3u"}, {"outVertexUvThreeV", "o3v"}}), tuple(0, 0, 0, 0, 2))),
            output(triple("outVertexCameraOne", "oc1", DataKind::Float3)),
            triple("vertexCameraOne", "vc1", DataKind::Float3),
            makeTuple("vertexUvOne", "vt1", DataKind::Float2, {{"vertexUvOneU", "t1u"}, {"vertexUvOneV", "t1v"}}, true)});
  type("place3dTexture", "transform", MFn::kPlace3dTexture);
}

}  // namespace mse
