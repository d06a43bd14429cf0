# The wizard's dialog and pages have signals and slots of their own.
set_target_properties(AutoboardUI PROPERTIES AUTOMOC ON)
