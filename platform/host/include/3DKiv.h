// Host scene library 3DKiv.Skv.12: the scene model and its files.
#pragma once

#include <3DKiv/3DKivLibrary.h>
#include <3DKiv/Channels.h>
#include <3DKiv/DependentChannels.h>
#include <3DKiv/ElementList.h>
#include <3DKiv/Elements.h>
#include <3DKiv/FaceList.h>
#include <3DKiv/Faces.h>
#include <3DKiv/GeomInfo.h>
#include <3DKiv/GeomObject.h>
#include <3DKiv/Material.h>
#include <3DKiv/ObjectCreator.h>
#include <3DKiv/Objects.h>
#include <3DKiv/Scene.h>
#include <3DKiv/SceneCompare.h>
#include <3DKiv/SceneImportOptions.h>
#include <3DKiv/SceneIo.h>
#include <3DKiv/SceneNode.h>
#include <3DKiv/SceneTransfer.h>
#include <KivTools.h>
