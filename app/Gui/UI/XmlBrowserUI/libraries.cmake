# The screens' widget classes have signals and slots of their own (moc runs
# over the header beside each source; a header that gains Q_OBJECT is picked
# up when this folder's files change).
set_target_properties(PushPagesUI PROPERTIES AUTOMOC ON)
