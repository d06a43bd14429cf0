# The screens' widget classes have signals and slots of their own.
set_target_properties(PushPagesUI PROPERTIES AUTOMOC ON)
