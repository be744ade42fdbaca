#pragma once

// The PDF page-layout layer: include this one header to build a document.
#include "core/pdf/pdf_blocks.h"
#include "core/pdf/pdf_document.h"
#include "core/theme/app_fonts.h"
#include "core/pdf/pdf_style.h"
