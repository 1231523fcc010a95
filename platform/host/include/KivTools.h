// Host utility library KivTools.Skv.12.
#pragma once

#include <KivTools/CrashHandler.h>
#include <KivTools/CustomData.h>
#include <KivTools/FileNames.h>
#include <KivTools/InstanciatedObject.h>
#include <KivTools/IoOptions.h>
#include <KivTools/KivToolsLibrary.h>
#include <KivTools/Position.h>
#include <KivTools/Primes.h>
#include <KivTools/RGBColor.h>
#include <KivTools/UIntArray.h>
#include <KivTools/WindowLookup.h>
