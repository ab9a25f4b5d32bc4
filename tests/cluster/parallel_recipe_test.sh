#!/bin/bash
# Runs docs/cluster/parallel-search.sh for real: GNU parallel over ssh to this machine (an sshd
# of the test's own on a loopback port, with its own host key and a client key made here), then
# checks that the merged results are the unsharded search's, byte for byte, and that the
# submitting folder lost nothing.
# Usage: parallel_recipe_test.sh CODON_GARDEN SAMPLES_FOLDER RECIPE
set -euo pipefail

program=$1
samples=$2
recipe=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in parallel rsync ssh ssh-keygen /usr/sbin/sshd; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-parallel-XXXXXX")
sshd_pid=
made_privsep=
finish() {
  if [ -n "$sshd_pid" ]; then
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
  fi
  [ -n "$made_privsep" ] && rmdir /run/sshd 2>/dev/null
  rm -rf "$scratch"
}
trap finish EXIT

# sshd refuses to start without its privilege separation folder, which the package's service
# makes at boot; a machine that never started the service has none.
if [ ! -d /run/sshd ]; then
  mkdir -m 0755 /run/sshd || fail "cannot make /run/sshd, which sshd needs"
  made_privsep=1
fi

ssh-keygen -q -t ed25519 -N '' -f "$scratch/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$scratch/client_key"
mkdir -p "$scratch/home" "$scratch/remote-home" "$scratch/work"
# The remote end's HOME is in the scratch folder, and every session starts there (sshd would
# start it in the passwd entry's home, where parallel would then make its working folders):
# nothing the hosts' side writes lands outside the scratch folder.
# shellcheck disable=SC2016 # expanded by the session's shell
printf 'environment="HOME=%s",command="cd \\"$HOME\\" && eval \\"$SSH_ORIGINAL_COMMAND\\"" %s\n' \
  "$scratch/remote-home" "$(cat "$scratch/client_key.pub")" >"$scratch/authorized_keys"

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
port=$(free_port)
# A host that is down: a loopback port where nothing listens, so ssh is refused at once.
dead_port=$(free_port)
cat >"$scratch/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $scratch/host_key
PidFile $scratch/sshd.pid
AuthorizedKeysFile $scratch/authorized_keys
PermitUserEnvironment yes
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
LogLevel ERROR
# parallel opens many ssh sessions at once (the shards, and rsync for each transfer); past
# sshd's default of 10 unauthenticated connections it drops some at random on a loaded machine.
MaxStartups 200
CONFIG
cat >"$scratch/ssh_config" <<CONFIG
Host 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $scratch/client_key
  IdentitiesOnly yes
  UserKnownHostsFile $scratch/known_hosts
  StrictHostKeyChecking accept-new
  BatchMode yes
Host deadhost
  HostName 127.0.0.1
  Port $dead_port
  ConnectTimeout 5
  BatchMode yes
CONFIG

/usr/sbin/sshd -D -e -f "$scratch/sshd_config" 2>"$scratch/sshd.log" &
sshd_pid=$!

export HOME=$scratch/home
export PARALLEL_SSH="ssh -F $scratch/ssh_config"
deadline=$((SECONDS + 60))
until ssh -F "$scratch/ssh_config" 127.0.0.1 true 2>/dev/null; do
  kill -0 "$sshd_pid" 2>/dev/null || fail "sshd ended: $(cat "$scratch/sshd.log")"
  [ "$SECONDS" -lt "$deadline" ] || fail "sshd did not answer within 60 s: $(cat "$scratch/sshd.log")"
  sleep 0.1
done

# shellcheck disable=SC2016 # expanded at the remote end
remote_home=$(ssh -F "$scratch/ssh_config" 127.0.0.1 'echo "$HOME" "$PWD"')
[ "$remote_home" = "$scratch/remote-home $scratch/remote-home" ] ||
  fail "the ssh session's HOME and folder are $remote_home, not the scratch one"

cd "$scratch/work"
cp "$samples/NUKL.DNA" .
search="--random 8 --length 120 --seed 7 --trials 400"
# shellcheck disable=SC2086 # the search's words, as the recipe splits them
"$program" search NUKL.DNA $search --out unsharded --quiet >/dev/null

# The program on the hosts notes the folder each shard runs in, for the check of left-overs.
cat >noting-garden <<SCRIPT
#!/bin/bash
case " \$* " in
  *" --shard "*) echo "\$PWD" >>'$scratch/shard-folders' ;;
esac
exec '$program' "\$@"
SCRIPT
chmod +x noting-garden

# One of the two hosts is down: it is left out, its shards go to the other, and the merge is
# whole.
CODON_HOSTS=127.0.0.1,deadhost CODON_SHARDS=3 CODON_GARDEN="$PWD/noting-garden" CODON_SEARCH="$search" \
  bash "$recipe" >recipe.out 2>recipe.err || fail "the recipe failed with a host down: $(cat recipe.out recipe.err)"
grep -q "^parallel-search.sh: deadhost does not answer over ssh; its shards go to the other hosts$" recipe.err ||
  fail "the recipe did not say that deadhost is left out: $(cat recipe.err)"
diff -r unsharded results >/dev/null || fail "the merged results differ from the unsharded search: $(diff -rq unsharded results)"
[ "$(wc -l <results/lineages.tsv)" -eq 9 ] || fail "the merged table does not hold 9 lineages"
cmp -s NUKL.DNA "$samples/NUKL.DNA" || fail "the submitting folder's NUKL.DNA was changed or removed"
for shard in 1 2 3; do
  [ -f "out$shard/lineages-$shard-of-3.tsv" ] || fail "out$shard came back without its table"
done
# Each shard ran in a working folder of its own under the session's HOME, and every one is gone.
[ "$(wc -l <"$scratch/shard-folders")" -eq 3 ] || fail "not 3 shards ran: $(cat "$scratch/shard-folders")"
while read -r folder; do
  case $folder in
    "$scratch/remote-home/.parallel/tmp/"?*) ;;
    *) fail "a shard ran in $folder, not in a working folder under the session's HOME" ;;
  esac
  [ ! -e "$folder" ] || fail "the working folder $folder was left behind: $(find "$folder" | head -n 5)"
done <"$scratch/shard-folders"
leftover=$(find "$scratch/remote-home" -mindepth 1 | head -n 5)
[ -z "$leftover" ] || fail "the hosts' side left files behind: $leftover"

# A task cancelled on the host (ended by SIGTERM, as a killed task is): every try of shard 2
# fails, the other shards are merged all the same, and the merge names what is missing.
rm -rf out1 out2 out3 results
cat >cancelling-garden <<SCRIPT
#!/bin/bash
case " \$* " in
  *" --shard 2/3 "*) kill -TERM \$\$ ;;
esac
exec '$program' "\$@"
SCRIPT
chmod +x cancelling-garden
status=0
CODON_HOSTS=127.0.0.1 CODON_SHARDS=3 CODON_RETRIES=2 CODON_GARDEN="$PWD/cancelling-garden" \
  CODON_SEARCH="$search" bash "$recipe" >recipe.out 2>recipe.err || status=$?
[ "$status" -eq 1 ] || fail "the recipe ended with status $status after a cancelled task: $(cat recipe.out recipe.err)"
grep -q "parallel ended with status 1" recipe.err || fail "the recipe did not say that a shard failed: $(cat recipe.err)"
grep -q "out2 is not there; shard 2 of 3 is missing; missing 3 of 9 lineages: 2, 5, 8$" recipe.err ||
  fail "the merge did not name the missing lineages: $(cat recipe.err)"
[ ! -e results ] || fail "an incomplete merge left results"
{ [ -f out1/lineages-1-of-3.tsv ] && [ -f out3/lineages-3-of-3.tsv ]; } || fail "the shards that ran did not come back"
leftover=$(find "$scratch/remote-home" -mindepth 1 | head -n 5)
[ -z "$leftover" ] || fail "the cancelled task's working folders were left behind: $leftover"
echo "parallel recipe: 3 shards over ssh, one host down, merged equal to the unsharded search; a cancelled shard named"
