/*
 * Selects Main's AnswersRootStage constructor, since overrides are not reached during base
 * construction.
 */
#include "app/DocumentClass.h"

DocumentClass::DocumentClass() : Main(AnswersRootStage{}) {}

CORE_DEFINE_CLASS(DocumentClass, "DocumentClass", Main)
