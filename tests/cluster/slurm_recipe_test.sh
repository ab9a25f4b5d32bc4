#!/bin/bash
# Runs docs/cluster/slurm-search.sbatch for real on a one-node Slurm cluster that the test starts
# from a scratch configuration (munged with a scratch key and socket, slurmctld and slurmd on
# loopback ports, state and logs in the scratch folder, all stopped by their process numbers),
# then checks that the merge job's table is the unsharded search's, byte for byte.
# Usage: slurm_recipe_test.sh CODON_GARDEN SAMPLES_FOLDER RECIPE
set -euo pipefail

program=$1
samples=$2
recipe=$3

fail() {
  echo "FAIL: $*" >&2
  for log in "${scratch:-/nonexistent}"/log/*; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol sinfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done
# slurmd starts jobs as their users, which only root may do.
[ "$(id -u)" -eq 0 ] || { echo "slurm recipe: skipped, slurmd needs root"; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/codon-slurm-XXXXXX")
chmod 0711 "$scratch"
pids=()
finish() {
  local pid
  # Jobs of a failed run are cancelled first, so that no task outlives the cluster.
  if [ -n "${SLURM_CONF:-}" ] && [ "${#pids[@]}" -eq 3 ]; then
    timeout 20 scancel --quiet --partition=test 2>/dev/null || true
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    local deadline=$((SECONDS + 20))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap finish EXIT

# Polls a condition until it holds, or fails after the deadline with what it was waiting for.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what within $seconds s"
    sleep 0.2
  done
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

mkdir -p "$scratch/munge" "$scratch/state" "$scratch/spool" "$scratch/log" "$scratch/work"
# munged insists that only its owner can write its folders, and that the socket's folder can be
# searched by all.
chmod 0711 "$scratch/munge"
mungekey --create --keyfile="$scratch/munge/munge.key"
chmod 0600 "$scratch/munge/munge.key"
socket=$scratch/munge/munge.socket
# --force: munged refuses, as root, folders it cannot prove are private; these are the test's.
munged --foreground --force --socket="$socket" --key-file="$scratch/munge/munge.key" \
  --log-file="$scratch/log/munged.log" --pid-file="$scratch/munge/munged.pid" \
  --seed-file="$scratch/munge/munged.seed" >"$scratch/log/munged.out" 2>&1 &
pids+=($!)
wait_for "munged did not answer" 30 sh -c "munge -S '$socket' -n | unmunge -S '$socket'"

cat >"$scratch/slurm.conf" <<CONFIG
ClusterName=codontest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/log/slurmctld.log
SlurmdLogFile=$scratch/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
NodeName=codonnode NodeAddr=127.0.0.1 NodeHostname=localhost CPUs=2 State=UNKNOWN
NodeName=deadnode NodeAddr=127.0.0.1 NodeHostname=localhost Port=$(free_port) CPUs=4 State=UNKNOWN
PartitionName=test Nodes=codonnode,deadnode Default=YES MaxTime=INFINITE State=UP
CONFIG
export SLURM_CONF=$scratch/slurm.conf

slurmctld -D -i -f "$SLURM_CONF" >"$scratch/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N codonnode -f "$SLURM_CONF" >"$scratch/log/slurmd.out" 2>&1 &
pids+=($!)
wait_for "slurmctld did not answer scontrol ping" 60 sh -c 'scontrol ping | grep -q UP'
wait_for "the node did not become idle" 60 sh -c 'sinfo -h -N -o %T | grep -qx idle'

cd "$scratch/work"
cp "$samples/NUKL.DNA" .
search="--random 8 --length 120 --seed 7 --trials 400"
# shellcheck disable=SC2086 # the search's words, as the recipe splits them
"$program" search NUKL.DNA $search --out unsharded --quiet >/dev/null

# The cluster has a node that is down (deadnode, 4 CPUs, no slurmd) beside the one that works
# (2 CPUs). Tasks asking for more CPUs than a responding node has would stay pending for good:
# the recipe refuses them at submission, and takes its default from the node that answers.
status=0
CODON_SHARDS=3 CODON_CPUS=32 CODON_GARDEN="$program" CODON_SEARCH="$search" \
  bash "$recipe" >submit.out 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "32 CPUs a task on a 2-CPU node were not refused (status $status): $(cat submit.out)"
grep -q "CODON_CPUS=32, but the largest responding node has 2 CPUs" submit.out ||
  fail "the refusal did not say why: $(cat submit.out) $(sinfo -N)"
[ -z "$(squeue -h)" ] || fail "a refused submission left jobs: $(squeue)"
[ ! -e results ] || fail "a refused submission made results"

# Shard 2's task is cancelled while it runs: the merge (afterany) names its lineages.
cat >waiting-garden <<SCRIPT
#!/bin/bash
case " \$* " in
  *" --shard 2/3 "*)
    until [ -e '$scratch/work/shard-2-may-run' ]; do sleep 0.2; done ;;
esac
exec '$program' "\$@"
SCRIPT
chmod +x waiting-garden
export CODON_SHARDS=3 CODON_GARDEN="$scratch/work/waiting-garden" CODON_SEARCH="$search"
bash "$recipe" >submit.out 2>&1 || fail "submitting failed: $(cat submit.out)"
job=$(sed -n 's/^submitted the search as job \([0-9]*\) .*/\1/p' submit.out)
merge=$(sed -n 's/.* its merge as job \([0-9]*\).*/\1/p' submit.out)
{ [ -n "$job" ] && [ -n "$merge" ]; } || fail "the recipe did not say its jobs: $(cat submit.out)"
wait_for "shard 2's task did not start" 120 sh -c "squeue -h -j ${job}_2 -o %T | grep -qx RUNNING"
scancel "${job}_2"
wait_for "the merge job did not end" 300 sh -c "[ -z \"\$(squeue -h -j $merge 2>/dev/null)\" ] && [ -s logs/merge.out ]"
grep -q "shard 2 of 3 is missing; missing 3 of 9 lineages: 2, 5, 8$" logs/merge.out ||
  fail "the merge did not name shard 2's lineages: $(cat logs/merge.out)"
[ ! -e whole ] || fail "an incomplete merge made whole"

# The documented rerun of one shard, and the merge after it, without forcing anything.
touch shard-2-may-run
bash "$recipe" --rerun 2 >submit.out 2>&1 || fail "submitting the rerun failed: $(cat submit.out)"
merge=$(sed -n 's/.* its merge as job \([0-9]*\).*/\1/p' submit.out)
[ -n "$merge" ] || fail "the rerun did not say its merge job: $(cat submit.out)"
wait_for "the rerun's merge job did not end" 300 sh -c "[ -z \"\$(squeue -h -j $merge 2>/dev/null)\" ] && [ -f whole/lineages.tsv ] && grep -q . logs/merge.out"
diff -r unsharded whole >/dev/null || fail "the merged results differ from the unsharded search: $(diff -rq unsharded whole)"
[ "$(wc -l <whole/lineages.tsv)" -eq 9 ] || fail "the merged table does not hold 9 lineages"
grep -q '^merged 3 shards  lineages 9 ' logs/merge.out || fail "the merge job said: $(cat logs/merge.out)"
echo "slurm recipe: a job array of 3 shards beside a dead node, one cancelled and rerun, merged equal to the unsharded search"
