// The host libraries: scene model (3DKiv.Skv.12) and utilities (KivTools.Skv.12).
#pragma once

#include <stdexcept>  // some host headers use std::length_error without it

#include <3DKiv.h>
#include <KivTools.h>
