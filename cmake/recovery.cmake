# The recovery copy of the interactive program's reference (the room is made with the others in
# CMakeLists.txt), for the commands that start the interactive program.
target_link_libraries(codon_app PUBLIC codon_recovery)
